#include "platform/controls/WebBrowser.h"

#include "platform/runtime/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <array>
#include <cctype>
#include <cstdarg>
#include <memory>

namespace {

// A name of the page (a style sheet, a picture, a link) beside the page's file. For a page on
// this computer the name is put after the page's folder as written, and the system resolves
// ".." (after a link to a folder it leads out of the folder the link names); a URL's own
// resolution would drop it as text first.
QUrl besidePage(const QUrl &page, const QUrl &name)
{
    if (!page.isLocalFile() || !name.isRelative() || !name.host().isEmpty())
        return page.resolved(name);
    const QString path = name.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return page.resolved(name);
    QUrl url = QUrl::fromLocalFile(
        path.startsWith(QLatin1Char('/')) ? path : Paths::folderOfName(page.toLocalFile()) + QLatin1Char('/') + path);
    if (name.hasQuery())
        url.setQuery(name.query(QUrl::FullyEncoded));
    if (name.hasFragment())
        url.setFragment(name.fragment(QUrl::FullyEncoded));
    return url;
}

}  // namespace

// The text browser the page is shown in: links are reported, never followed by
// the widget itself, and resources (style sheets, pictures) come from local
// files only, relative to the shown page.
class WebBrowserView : public QTextBrowser {
public:
    explicit WebBrowserView(QWidget *parent) : QTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }

    QUrl base;

    QVariant loadResource(int type, const QUrl &name) override
    {
        QUrl url = name;
        // A full path (the program folder's style sheet and logo) is taken as it stands: resolved
        // as a URL, ".." would go as text, not as the system goes after a link to a folder.
        if (name.isRelative() && name.path().startsWith(QLatin1Char('/')))
            url.setScheme(QStringLiteral("file"));
        else if (name.isRelative() && base.isValid())
            url = besidePage(base, name);
        if (!url.isLocalFile())
            return {};
        QFile file(localPath(url));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    // Pages name files by plain paths, so "#", "?" and "%" may belong to a folder's
    // name rather than mark a fragment, a query or an escape (the HTML output also
    // escapes blanks as %20). The file that exists decides.
    static QString localPath(const QUrl &url)
    {
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            return path;
        QString plain = url.path(QUrl::FullyDecoded);
        if (url.hasQuery())
            plain += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
        if (url.hasFragment())
            plain += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
        for (const QString &candidate : {plain, unescape(plain)})
            if (QFileInfo(candidate).isFile())
                return candidate;
        return path;
    }

    // %XX escapes decoded; a "%" not followed by two hex digits stays as it is.
    static QString unescape(const QString &text)
    {
        const QByteArray in = text.toUtf8();
        QByteArray out;
        out.reserve(in.size());
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in.at(i) == '%' && i + 2 < in.size() && std::isxdigit(uchar(in.at(i + 1)))
                && std::isxdigit(uchar(in.at(i + 2)))) {
                out.append(char(QByteArray(in.constData() + i + 1, 2).toInt(nullptr, 16)));
                i += 2;
            } else {
                out.append(in.at(i));
            }
        }
        return QString::fromUtf8(out);
    }
};

namespace {

// Collects what libxml2 and libxslt would print to stderr while one
// transformation runs, so the failure page and the caller can show it.
class ErrorCollector {
public:
    ErrorCollector()
    {
        xmlSetGenericErrorFunc(this, &ErrorCollector::collect);
        xsltSetGenericErrorFunc(this, &ErrorCollector::collect);
    }
    ~ErrorCollector()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    ErrorCollector(const ErrorCollector &) = delete;
    ErrorCollector &operator=(const ErrorCollector &) = delete;

    QString text() const { return m_text.trimmed(); }

private:
    static void collect(void *self, const char *format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        auto *me = static_cast<ErrorCollector *>(self);
        if (me->m_text.size() < 4000)
            me->m_text += QString::fromUtf8(buffer);
    }
    QString m_text;
};

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct StyleFree {
    void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct SecurityFree {
    void operator()(xsltSecurityPrefsPtr s) const { xsltFreeSecurityPrefs(s); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

DocPtr readXml(const QString &path)
{
    return DocPtr(xmlReadFile(QFile::encodeName(path).constData(), nullptr, kParseOptions));
}

// The pseudo-attributes of an xml-stylesheet instruction.
QString pseudoAttribute(const QString &content, const QString &name)
{
    static const QRegularExpression re(
        QStringLiteral(R"re((?:^|\s)([A-Za-z_:][-\w.:]*)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
    for (auto it = re.globalMatch(content); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) != name)
            continue;
        // Pseudo-attribute values may carry the predefined entities and character references.
        QString value = m.hasCaptured(2) ? m.captured(2) : m.captured(3);
        static const QRegularExpression ref(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);"));
        QString out;
        qsizetype last = 0;
        for (auto refs = ref.globalMatch(value); refs.hasNext();) {
            const auto r = refs.next();
            out += value.mid(last, r.capturedStart() - last);
            const QString entity = r.captured(1);
            if (entity.startsWith(QLatin1String("#x")))
                out +=
                    QString::fromUcs4(std::array<char32_t, 1>{char32_t(entity.mid(2).toUInt(nullptr, 16))}.data(), 1);
            else if (entity.startsWith(QLatin1Char('#')))
                out += QString::fromUcs4(std::array<char32_t, 1>{char32_t(entity.mid(1).toUInt())}.data(), 1);
            else
                out += QLatin1Char(entity == QLatin1String("amp")        ? '&'
                                       : entity == QLatin1String("lt")   ? '<'
                                       : entity == QLatin1String("gt")   ? '>'
                                       : entity == QLatin1String("quot") ? '"'
                                                                         : '\'');
            last = r.capturedEnd();
        }
        return out + value.mid(last);
    }
    return {};
}

// The local path of the first XSLT style sheet the document names, or "" with *error.
QString stylesheetPath(xmlDocPtr doc, const QString &xmlPath, QString *error)
{
    for (xmlNodePtr node = doc->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || qstrcmp(reinterpret_cast<const char *>(node->name), "xml-stylesheet") != 0)
            continue;
        const QString content = QString::fromUtf8(reinterpret_cast<const char *>(node->content));
        const QString type = pseudoAttribute(content, QStringLiteral("type")).trimmed().toLower();
        if (pseudoAttribute(content, QStringLiteral("alternate")) == QLatin1String("yes"))
            continue;
        if (type != QLatin1String("text/xsl") && type != QLatin1String("text/xml")
            && type != QLatin1String("application/xml") && type != QLatin1String("application/xslt+xml"))
            continue;
        const QString href = pseudoAttribute(content, QStringLiteral("href"));
        if (href.isEmpty())
            continue;
        if (QFileInfo(href).isAbsolute())
            return href;
        const QUrl url = besidePage(QUrl::fromLocalFile(xmlPath), QUrl(href));
        if (!url.isLocalFile()) {
            *error = QStringLiteral("The style sheet %1 is not a local file.").arg(href);
            return {};
        }
        return url.toLocalFile();
    }
    *error = QStringLiteral("The document names no XSLT style sheet.");
    return {};
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

bool hasScheme(const QString &url)
{
    // One letter before the colon would be a drive, not a scheme.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return re.match(url).hasMatch();
}

}  // namespace

QByteArray WebBrowser::transformFile(const QString &xmlPath, QString *error)
{
    QString problem;
    QByteArray out;
    {
        ErrorCollector errors;
        [&] {
            DocPtr doc = readXml(xmlPath);
            if (!doc) {
                problem = QStringLiteral("%1 is not a well-formed XML document.").arg(xmlPath);
                return;
            }
            const QString xslPath = stylesheetPath(doc.get(), xmlPath, &problem);
            if (xslPath.isEmpty())
                return;
            DocPtr xslDoc = readXml(xslPath);
            if (!xslDoc) {
                problem = QStringLiteral("The style sheet %1 cannot be read.").arg(xslPath);
                return;
            }
            std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(xslDoc.get()));
            if (!style) {
                problem = QStringLiteral("The style sheet %1 is not valid XSLT.").arg(xslPath);
                return;  // a failed parse leaves the document to us
            }
            xslDoc.release();  // the style sheet owns it now

            // The page may read files next to it, nothing else: no writing, no network.
            std::unique_ptr<xsltSecurityPrefs, SecurityFree> security(xsltNewSecurityPrefs());
            xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
            xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
            xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
            xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
            std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(style.get(), doc.get()));
            if (!context || xsltSetCtxtSecurityPrefs(security.get(), context.get()) != 0) {
                problem = QStringLiteral("The transformation cannot be prepared.");
                return;
            }
            DocPtr result(xsltApplyStylesheetUser(style.get(), doc.get(), nullptr, nullptr, nullptr, context.get()));
            if (!result || context->state != XSLT_STATE_OK) {
                problem = QStringLiteral("The style sheet %1 failed on %2.").arg(xslPath, xmlPath);
                return;
            }
            xmlChar *buffer = nullptr;
            int length = 0;
            if (xsltSaveResultToString(&buffer, &length, result.get(), style.get()) != 0) {
                problem = QStringLiteral("The transformed page cannot be written out.");
                return;
            }
            out = QByteArray(reinterpret_cast<const char *>(buffer), length);
            xmlFree(buffer);
            const char *encoding = reinterpret_cast<const char *>(style->encoding);
            if (encoding && qstricmp(encoding, "UTF-8") != 0 && qstricmp(encoding, "UTF8") != 0) {
                QStringDecoder decoder(encoding);
                if (decoder.isValid())
                    out = QString(decoder(out)).toUtf8();
            }
        }();
        if (!problem.isEmpty() && !errors.text().isEmpty())
            problem += QLatin1Char('\n') + errors.text();
    }
    if (error)
        *error = problem;
    return problem.isEmpty() ? out : QByteArray();
}

WebBrowser::WebBrowser(QWidget *parent) : QWidget(parent), m_view(new WebBrowserView(this))
{
    m_view->setObjectName(QStringLiteral("WebBrowserView"));
    m_view->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // A click is handled after the mouse event is over: the handler may replace
    // the page or open a modal window.
    connect(
        m_view, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { followLink(url.toString()); },
        Qt::QueuedConnection);
}

WebBrowser::~WebBrowser() = default;

QTextBrowser *WebBrowser::view() const
{
    return m_view;
}

QUrl WebBrowser::resolve(const QString &href) const
{
    QUrl url(href);
    if (url.isRelative() && m_view->base.isValid())
        url = besidePage(m_view->base, url);
    return url;
}

bool WebBrowser::followLink(const QString &href)
{
    const QUrl url = resolve(href);
    return Navigate(!url.scheme().isEmpty() ? url.toString() : href);
}

bool WebBrowser::Navigate(const QString &url)
{
    bool cancel = false;
    QPointer<WebBrowser> self(this);
    emit BeforeNavigate2(url, &cancel);
    if (!self || cancel)
        return false;
    return load(url);
}

bool WebBrowser::load(const QString &url)
{
    m_lastError.clear();
    if (url.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        m_view->base = QUrl();
        m_view->document()->setBaseUrl(QUrl());
        m_view->clear();
        m_html.clear();
        m_location = url;
        emit NavigateComplete2(url);
        return true;
    }

    QString path;
    if (hasScheme(url)) {
        const QUrl parsed(url);
        if (!parsed.isLocalFile()) {
            showFailure(url, QStringLiteral("Only pages on this computer can be shown here."));
            return false;
        }
        path = parsed.toLocalFile();
    } else {
        path = url;
    }
    // Read by its name as written: absoluteFilePath would drop a ".." after a folder link by text.
    const QFileInfo info(path);
    const QString name = Paths::absoluteName(path);
    if (!info.isFile()) {
        showFailure(url, QStringLiteral("The file %1 cannot be found.").arg(path));
        return false;
    }

    QString html;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xml")) {
        QString error;
        const QByteArray bytes = transformFile(name, &error);
        if (!error.isEmpty()) {
            showFailure(url, error);
            return false;
        }
        html = QString::fromUtf8(bytes);
    } else {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            showFailure(url, QStringLiteral("The file %1 cannot be read.").arg(path));
            return false;
        }
        const QString text = QString::fromUtf8(file.readAll());
        html = suffix == QLatin1String("htm") || suffix == QLatin1String("html")
            ? text
            : QStringLiteral("<pre>%1</pre>").arg(escapeHtml(text));
    }

    // The view resolves the page's names itself (loadResource): a base of the document would
    // have every name resolved as a URL first.
    m_view->base = QUrl::fromLocalFile(name);
    m_view->setHtml(html);
    m_html = html;
    m_location = url;
    emit NavigateComplete2(url);
    return true;
}

void WebBrowser::showFailure(const QString &url, const QString &message)
{
    m_lastError = message;
    m_view->base = QUrl();
    m_view->document()->setBaseUrl(QUrl());
    m_html = QStringLiteral("<h3>This page cannot be shown</h3><p>%1</p><p>%2</p>")
                 .arg(escapeHtml(url), escapeHtml(message).replace(QLatin1Char('\n'), QLatin1String("<br>")));
    m_view->setHtml(m_html);
    m_location = url;
    emit NavigateError(url, message);
}

QString WebBrowser::documentText() const
{
    // Pictures stand in the text as object characters; the reader sees none.
    return m_view->document()->toPlainText().remove(QChar::ObjectReplacementCharacter);
}

QStringList WebBrowser::links() const
{
    QStringList out;
    QString previous;
    for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
            if (!href.isEmpty() && href != previous) {
                const QUrl url = resolve(href);
                out << (!url.scheme().isEmpty() ? url.toString() : href);
            }
            previous = href;
        }
        previous.clear();
    }
    return out;
}
