#include "ui/formlanguage.h"

#include "persist/language.h"

#include <QTabWidget>

void LoadWindowLanguage(QWidget *form)
{
    LoadFormLanguage(form, QString());
    // A page's caption lands in its window title; the tab shows its own text.
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString caption = tabs->widget(i)->windowTitle();
            if (!caption.isEmpty())
                tabs->setTabText(i, caption);
        }
    }
}
