#include "ui/settingstabs.h"

#include "model/custommanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TSettingsTabs::TSettingsTabs(QWidget *parent) : QWidget(parent), fClose(new QToolButton(this))
{
    setObjectName(QStringLiteral("pnlSetParam"));
    fClose->setObjectName(QStringLiteral("btnCloseConfig"));
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(fClose);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgcSetting"));
    tabs->setAccessibleName(tr("Settings"));
    const std::pair<const char *, const char *> pages[] = {{"tsBasic", "Basic"},
                                                           {"tsAuthor", "Author"},
                                                           {"tsBlog", "Blog"},
                                                           {"tsContact", "Contact"},
                                                           {"tsInternational", "Reader strings"}};
    for (const auto &[name, caption] : pages) {
        auto *page = new QWidget(tabs);
        page->setObjectName(QLatin1String(name));
        tabs->addTab(page, tr(caption));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
}

void TSettingsTabs::setCloseAction(QAction *closeConfig)
{
    fClose->setDefaultAction(closeConfig);
}

void TSettingsTabs::ShowCoverSettings(bool readCustomFile)
{
    if (readCustomFile)
        setCustomContent(TCustomManager::LoadFromSingleFile());
    ShowReaderStrings();
}

void TSettingsTabs::ShowReaderStrings() {}

void TSettingsTabs::setCustomContent(const TCustomContent &content)
{
    fCustomContent = content;
    emit customContentChanged();
}
