#pragma once

#include "common/clsIChildForm.h"

#include <QPointer>
#include <QWidget>

class WebBrowser;

// The Home view: the today page in an embedded browser that fills the view.
// Every navigation the browser is about to make goes through the today page's
// link handler, so only the page itself loads and its links become commands of
// the main window. Once shown it stays loaded behind the other views.
class frmLogo : public QWidget, public clsIChildForm {
    Q_OBJECT
public:
    explicit frmLogo(QWidget *parent = nullptr);

    void Display(ViewHost *objHost) override;
    void RefreshView() override;

private:
    QWidget *vsElastic1;
    WebBrowser *WebBrowser1;

    void WebBrowser1_BeforeNavigate2(const QString &url, bool *cancel);

    // The host as a QObject, so a host that is gone is not called.
    QPointer<QObject> m_objHost;
};
