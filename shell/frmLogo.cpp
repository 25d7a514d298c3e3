/*
 * The Home view puts one embedded browser, with no margins, inside a container that fills the
 * widget, and loads the today page into it each time the view is displayed or refreshed. Every
 * navigation the browser is about to make is passed to the today link handler, and the handler's
 * answer decides whether it is cancelled. The host is kept only as a guarded QObject pointer for
 * that handler.
 */
#include "shell/frmLogo.h"

#include "platform/controls/WebBrowser.h"
#include "shell/clsITodayHost.h"
#include "shell/modToday.h"

#include <QVBoxLayout>

frmLogo::frmLogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogo"));
    setWindowTitle(QStringLiteral("Home"));

    vsElastic1 = new QWidget(this);
    vsElastic1->setObjectName(QStringLiteral("vsElastic1"));
    WebBrowser1 = new WebBrowser(vsElastic1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *inner = new QVBoxLayout(vsElastic1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(WebBrowser1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsElastic1);

    // The handler reports its own failures and always gives an answer.
    connect(WebBrowser1, &WebBrowser::BeforeNavigate2, this,
            [this](const QString &url, bool *cancel) { WebBrowser1_BeforeNavigate2(url, cancel); });
}

void frmLogo::Display(ViewHost *objHost)
{
    show();
    // The host is stored through a dynamic cast, so a host that is not a QObject is kept as null
    // and links then reach the handler with no host.
    m_objHost = dynamic_cast<QObject *>(objHost);
    if (objHost) {
        // The shared tools this page cannot act on stay visible but disabled; only Refresh is
        // enabled, and it reaches RefreshView.
        for (const char *tool : {"New", "Edit", "Copy", "Delete", "Print"})
            objHost->SetMenuItemStates(QString::fromLatin1(tool), false, true);
        objHost->SetMenuItemStates(QStringLiteral("Refresh"), true, true);
        for (const char *tool : {"Grouping", "Filtering", "AutoPreview", "Customize"})
            objHost->SetMenuItemStates(QString::fromLatin1(tool), false, true);
    }
    // The page is loaded again on every Display, not only the first.
    modToday::ShowToday(WebBrowser1);
}

void frmLogo::RefreshView()
{
    modToday::ShowToday(WebBrowser1);
}

// A true answer cancels the navigation.
void frmLogo::WebBrowser1_BeforeNavigate2(const QString &url, bool *cancel)
{
    *cancel = modToday::HandleTodayLink(WebBrowser1, url, dynamic_cast<clsITodayHost *>(m_objHost.data()));
}
