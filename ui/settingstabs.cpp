#include "ui/settingstabs.h"

#include "model/custommanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TSettingsTabs::TSettingsTabs(QAction *closeConfig, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSetParam"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnCloseConfig"));
    close->setDefaultAction(closeConfig);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);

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
