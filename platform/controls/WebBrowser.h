#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class WebBrowserView;

// The embedded browser of the Home view: a text browser that shows local pages.
// Navigating to a local XML file reads its xml-stylesheet instruction, runs the
// named XSLT 1.0 style sheet (libxslt) and shows the resulting HTML with its CSS
// and relative pictures. HTML files are shown as they are; "about:blank" shows an
// empty page. Nothing is fetched from the network.
//
// Every navigation, the ones the program asks for and the clicks on links alike,
// first raises BeforeNavigate2 with a cancel flag; a cancelled navigation leaves
// the page as it was. Navigation is synchronous: when Navigate returns, the page
// is shown (or the failure page is).
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    // A URL ("about:blank", "file:///...") or a local path. Returns true when a
    // page was shown; false when the navigation was cancelled or failed.
    bool Navigate(const QString &url);
    // What a click on a link of the shown page does; href is resolved against
    // the page first, as the page's own links are.
    bool followLink(const QString &href);

    // The URL of the shown page, as it was given to Navigate ("" before the first page).
    QString LocationURL() const { return m_location; }
    // The plain text of the shown page, as the user sees it.
    QString documentText() const;
    // The HTML the page was shown from (after the transformation for XML pages).
    QString documentHtml() const { return m_html; }
    // The links of the shown page, resolved against the page, in document order.
    QStringList links() const;
    // The message of the last failed navigation ("" after a success).
    QString lastError() const { return m_lastError; }

    // The text browser itself (for screenshots and focus).
    QTextBrowser *view() const;

    // Runs an XSLT 1.0 transformation of a local XML file through its own
    // xml-stylesheet instruction. Returns the serialized result (UTF-8) or an
    // empty array with *error filled.
    static QByteArray transformFile(const QString &xmlPath, QString *error = nullptr);

signals:
    // Raised before every navigation. Set *cancel to true to stop it.
    void BeforeNavigate2(const QString &url, bool *cancel);
    // The page was shown.
    void NavigateComplete2(const QString &url);
    // The page could not be shown; the browser shows a short failure page instead.
    void NavigateError(const QString &url, const QString &message);

private:
    bool load(const QString &url);
    void showFailure(const QString &url, const QString &message);
    QUrl resolve(const QString &href) const;

    WebBrowserView *m_view;
    QString m_location;
    QString m_html;
    QString m_lastError;
};
