/*
 * Implements the room-diagram window: a QGraphicsScene holds one floor item (RoomGraphic) and one
 * DiagramGraphic per table, chair or label, while frmRoomDiagram keeps those graphics in placement
 * order in m_graphics and DiagramView turns keys and double clicks into calls on the window. Each
 * graphic keeps its item's kind, size and text, but its position and rotation live in the graphics
 * item, so diagram() rebuilds the file's data from the scene on every call. Moves reach the window
 * through itemChange, which clamps centres to the floor and marks the diagram dirty unless
 * m_bLoading is set. setDiagram and setRoomSize raise m_bLoading while they place or pull in
 * items, so their own repositioning is not counted as an edit. A static list of open windows lets
 * findOpen return the window already showing a file.
 */
#include "platform/roomviewer/frmRoomDiagram.h"

#include "platform/roomviewer/RoomViewer.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace roomviewer {

namespace {

// Scene units per foot.
constexpr double kPx = 20;
// Keyboard nudges in feet: half a foot per arrow press, two feet with Shift held (see
// DiagramView::keyPressEvent).
constexpr double kArrowStep = 0.5;
constexpr double kBigArrowStep = 2;

// Every constructed window is appended here and removed again in its destructor; findOpen searches
// it. The function-local static is built on first use.
QList<frmRoomDiagram *> &openWindows()
{
    static QList<frmRoomDiagram *> windows;
    return windows;
}

// Gives two spellings of the same file one form so findOpen can compare them. canonicalFilePath
// resolves links and dot segments but is empty when the file does not exist, so a missing file
// falls back to Paths::absoluteName.
QString samePath(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? Paths::absoluteName(path) : canonical;
}

// Worked example: 33.3 scene units is 1.665 ft, times 100 gives 166.5, which rounds to 167, so the
// result is 1.67.
double feet(double sceneUnits)
{
    // Hundredths of a foot are plenty and keep the file tidy.
    return std::round(sceneUnits / kPx * 100) / 100;
}

// Labels use 18-pixel plain text, tables and chairs 16-pixel bold; the size is set in pixels, so
// it is measured in scene units like the widths labelWidth computes.
QFont itemFont(ItemKind kind)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(kind == ItemKind::Label ? 18 : 16);
    f.setBold(kind != ItemKind::Label);
    return f;
}

// The width a label needs for its words, in feet.
double labelWidth(const QString &text)
{
    // Adds 14 units of padding, converts to feet and rounds up to the next half foot, never below
    // two feet: text 50 units wide gives (50 + 14) / 20 = 3.2, times 2 is 6.4, ceiling 7, halved
    // to 3.5 ft.
    const QFontMetricsF fm(itemFont(ItemKind::Label));
    return std::max(2.0, std::ceil((fm.horizontalAdvance(text) + 14) / kPx * 2) / 2);
}

// Both table kinds and labels carry words; chairs show no text, and double click and rename ignore
// them.
bool hasText(ItemKind kind)
{
    return kind == ItemKind::RoundTable || kind == ItemKind::RectTable || kind == ItemKind::Label;
}

// Draws an item centred on the origin, in scene units.
void paintItem(QPainter *p, const DiagramItem &item, bool selected)
{
    // The rectangle spans width by depth in scene units centred on (0, 0), the same rectangle
    // DiagramGraphic uses for its shape, so rotation turns the item about its centre.
    const QRectF r(-item.width * kPx / 2, -item.depth * kPx / 2, item.width * kPx, item.depth * kPx);
    const QColor wood(0xd9, 0xa4, 0x5b), woodEdge(0x6b, 0x45, 0x1e), seat(0x55, 0x66, 0x88);
    const QColor highlight(0x1e, 0x6f, 0xd9);
    p->setRenderHint(QPainter::Antialiasing);
    switch (item.kind) {
    case ItemKind::RoundTable:
        // A selected item gets the highlight colour and a thicker pen; boundingRect leaves three
        // units of margin around the item for it.
        p->setPen(QPen(selected ? highlight : woodEdge, selected ? 3 : 1.5));
        p->setBrush(wood);
        p->drawEllipse(r);
        break;
    case ItemKind::RectTable:
        p->setPen(QPen(selected ? highlight : woodEdge, selected ? 3 : 1.5));
        p->setBrush(wood);
        p->drawRoundedRect(r, 3, 3);
        break;
    case ItemKind::Chair:
        p->setPen(QPen(selected ? highlight : seat.darker(150), selected ? 3 : 1));
        p->setBrush(seat);
        // Chairs are inset two units on each side, so chairs placed edge to edge keep a visible
        // gap.
        p->drawRoundedRect(r.adjusted(2, 2, -2, -2), 5, 5);
        break;
    case ItemKind::Label:
        // Labels have no outline unless selected, when a dashed line shows their extent; the
        // translucent white fill keeps the words readable over the grid.
        p->setPen(selected ? QPen(highlight, 2, Qt::DashLine) : QPen(Qt::NoPen));
        p->setBrush(QColor(255, 255, 255, 200));
        p->drawRect(r);
        break;
    }
    // Text is drawn after the shape, on one centred line, and only for kinds that carry words and
    // have some.
    if (hasText(item.kind) && !item.text.isEmpty()) {
        p->setPen(item.kind == ItemKind::Label ? QColor(0x22, 0x22, 0x22) : QColor(0x3b, 0x24, 0x0c));
        p->setFont(itemFont(item.kind));
        p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, item.text);
    }
}

QIcon kindIcon(ItemKind kind)
{
    // Builds a sample item of that kind at the origin with newItem's default size; a label is
    // given the sample text Aa because its size depends on its words.
    DiagramItem item = newItem(kind, 0, 0, kind == ItemKind::Label ? QStringLiteral("Aa") : QString());
    const double side = std::max(item.width, item.depth) * kPx;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.translate(12, 12);
    // Scales the item so its larger side fills 22 of the 24 pixels; a label instead draws a
    // 60-unit text box at 24/60, so its 44-pixel letters come out about 18 pixels tall.
    const double s = kind == ItemKind::Label ? 24.0 / 60 : 22.0 / side;
    p.scale(s, s);
    if (kind == ItemKind::Label) {
        p.setPen(QColor(0x22, 0x22, 0x22));
        QFont f = itemFont(kind);
        f.setPixelSize(44);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(-30, -30, 60, 60), Qt::AlignCenter, item.text);
    } else {
        paintItem(&p, item, false);
    }
    // Painting is ended before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pm);
}

// The floor: the walls, a one-foot grid and a stronger line every five feet.
class RoomGraphic : public QGraphicsRectItem {
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Grid lines start one foot in from the left and top walls and stop before the far walls;
    // every fifth foot (foot % 5 == 0) takes the darker colour. The walls are drawn last, over the
    // ends of the grid lines.
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = rect();
        p->fillRect(r, QColor(0xfb, 0xf9, 0xf3));
        for (int foot = 1; foot * kPx < r.width(); ++foot) {
            p->setPen(QPen(foot % 5 ? QColor(0xec, 0xe8, 0xdc) : QColor(0xd2, 0xcc, 0xba), 1));
            p->drawLine(QPointF(r.left() + foot * kPx, r.top()), QPointF(r.left() + foot * kPx, r.bottom()));
        }
        for (int foot = 1; foot * kPx < r.height(); ++foot) {
            p->setPen(QPen(foot % 5 ? QColor(0xec, 0xe8, 0xdc) : QColor(0xd2, 0xcc, 0xba), 1));
            p->drawLine(QPointF(r.left(), r.top() + foot * kPx), QPointF(r.right(), r.top() + foot * kPx));
        }
        p->setPen(QPen(QColor(0x33, 0x44, 0x66), 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
    }
};

}  // namespace

// One table, chair or label; its position is its centre.
class DiagramGraphic : public QGraphicsItem {
public:
    // Starts from the file's values: rotation in degrees, centre in feet scaled to scene units,
    // and a stacking order with chairs under tables and labels above both, all above the floor at
    // -1. ItemSendsGeometryChanges is what lets itemChange see position changes at all.
    DiagramGraphic(const DiagramItem &item, frmRoomDiagram *window) : m_item(item), m_window(window)
    {
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
        setRotation(item.rotation);
        setPos(item.x * kPx, item.y * kPx);
        setZValue(item.kind == ItemKind::Label ? 3 : (item.kind == ItemKind::Chair ? 1 : 2));
    }

    // The stored DiagramItem keeps only kind, size and text current; position and rotation are
    // read back from the graphics item on every call, with the centre converted to feet and
    // rounded to hundredths by feet().
    DiagramItem item() const
    {
        DiagramItem i = m_item;
        i.x = feet(pos().x());
        i.y = feet(pos().y());
        i.rotation = rotation();
        return i;
    }
    // prepareGeometryChange must come before the width changes, because a label's width, and so
    // boundingRect, follows its text; tables keep their width. Text beyond kMaxTextLength is
    // dropped.
    void setText(const QString &text)
    {
        prepareGeometryChange();
        m_item.text = text.left(kMaxTextLength);
        if (m_item.kind == ItemKind::Label)
            m_item.width = labelWidth(m_item.text);
        update();
    }

    // Three units larger on each side than the item, so the thicker selected outline drawn on the
    // edge is repainted in full.
    QRectF boundingRect() const override
    {
        return QRectF(-m_item.width * kPx / 2, -m_item.depth * kPx / 2, m_item.width * kPx, m_item.depth * kPx)
            .adjusted(-3, -3, 3, 3);
    }
    // The hit area for clicks and rubber-band selection: a round table answers only inside its
    // ellipse, every other kind over its whole rectangle.
    QPainterPath shape() const override
    {
        QPainterPath path;
        const QRectF r(-m_item.width * kPx / 2, -m_item.depth * kPx / 2, m_item.width * kPx, m_item.depth * kPx);
        if (m_item.kind == ItemKind::RoundTable)
            path.addEllipse(r);
        else
            path.addRect(r);
        return path;
    }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        // Whether to draw the highlight comes from the style option passed in for this paint.
        paintItem(p, m_item, option->state & QStyle::State_Selected);
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // scene() is still null when the constructor sets the first position, before the item is
        // added, so that position is not clamped. m_room is reached through the friend
        // declaration.
        if (change == ItemPositionChange && scene()) {
            // Nothing leaves the room: its centre stays on the floor.
            const QRectF room = m_window->m_room->rect();
            QPointF p = value.toPointF();
            p.setX(std::clamp(p.x(), room.left(), room.right()));
            p.setY(std::clamp(p.y(), room.top(), room.bottom()));
            return p;
        }
        // Every move, whether by mouse, arrow key or the pull-in in setRoomSize, and every turn
        // arrives here; itemMoved decides whether it counts as an edit.
        if (change == ItemPositionHasChanged || change == ItemRotationHasChanged)
            m_window->itemMoved();
        return QGraphicsItem::itemChange(change, value);
    }

private:
    DiagramItem m_item;
    frmRoomDiagram *m_window;
};

// Rubber-band dragging lets several items be selected from the empty floor; StrongFocus lets the
// view take keyboard focus by Tab or click so keyPressEvent receives the arrows.
DiagramView::DiagramView(QGraphicsScene *scene, frmRoomDiagram *window) : QGraphicsView(scene, window), m_window(window)
{
    setFocusPolicy(Qt::StrongFocus);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::RubberBandDrag);
    setBackgroundBrush(QColor(0xe4, 0xe6, 0xea));
    setMinimumSize(420, 320);
}

void DiagramView::keyPressEvent(QKeyEvent *event)
{
    // The step is in feet; moveSelected converts it to scene units.
    const double step = (event->modifiers() & Qt::ShiftModifier) ? kBigArrowStep : kArrowStep;
    bool handled = true;
    // Each listed key runs inside vb::guarded under the name given; any other key only sets
    // handled to false.
    vb::guarded(QStringLiteral("frmRoomDiagram.picDiagram_KeyDown"), [&] {
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            m_window->deleteSelected();
            break;
        case Qt::Key_Left:
            m_window->moveSelected(-step, 0);
            break;
        case Qt::Key_Right:
            m_window->moveSelected(step, 0);
            break;
        case Qt::Key_Up:
            m_window->moveSelected(0, -step);
            break;
        case Qt::Key_Down:
            m_window->moveSelected(0, step);
            break;
        case Qt::Key_R:
            m_window->rotateSelected();
            break;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_window->renameSelected();
            break;
        case Qt::Key_PageDown:
            m_window->selectNext(true);
            break;
        case Qt::Key_PageUp:
            m_window->selectNext(false);
            break;
        default:
            handled = false;
        }
    });
    // Unlisted keys go on to QGraphicsView; a listed key is consumed even when nothing is
    // selected.
    if (!handled)
        QGraphicsView::keyPressEvent(event);
}

// The base class resizes first, then the whole scene rect, room plus margin, is fitted again so
// the room stays in view at any window size.
void DiagramView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_window->fitRoom();
}

void DiagramView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // itemAt returns the topmost item under the cursor, so a label over a table wins by its higher
    // z value; the cast yields null for the floor or empty space, which fall through to the base
    // class.
    auto *graphic = dynamic_cast<DiagramGraphic *>(itemAt(event->position().toPoint()));
    if (graphic && hasText(graphic->item().kind)) {
        vb::guarded(QStringLiteral("frmRoomDiagram.picDiagram_DblClick"), [&] { m_window->editText(graphic); });
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

}  // namespace roomviewer

using namespace roomviewer;

frmRoomDiagram::frmRoomDiagram(QWidget *owner) : QWidget(owner, Qt::Window), m_owner(owner)
{
    setObjectName(QStringLiteral("frmRoomDiagram"));
    // WA_DeleteOnClose frees the window once a close is accepted; the registration in openWindows
    // pairs with the removal in the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(diagramIcon());
    openWindows().append(this);

    lblEvent = new QLabel(this);
    lblEvent->setObjectName(QStringLiteral("lblEvent"));
    lblEvent->setTextFormat(Qt::PlainText);
    QFont big = lblEvent->font();
    big.setPointSizeF(big.pointSizeF() * 1.15);
    big.setBold(true);
    lblEvent->setFont(big);

    auto makeButton = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    cmdRoundTable = makeButton("cmdRoundTable", QStringLiteral("&Round Table"), QStringLiteral("Add a round table"));
    cmdRoundTable->setIcon(kindIcon(ItemKind::RoundTable));
    cmdRectTable =
        makeButton("cmdRectTable", QStringLiteral("Rec&tangular Table"), QStringLiteral("Add a rectangular table"));
    cmdRectTable->setIcon(kindIcon(ItemKind::RectTable));
    cmdChair = makeButton("cmdChair", QStringLiteral("C&hair"), QStringLiteral("Add a chair"));
    cmdChair->setIcon(kindIcon(ItemKind::Chair));
    cmdLabel = makeButton("cmdLabel", QStringLiteral("&Label..."), QStringLiteral("Add a label"));
    cmdLabel->setIcon(kindIcon(ItemKind::Label));
    cmdDelete =
        makeButton("cmdDelete", QStringLiteral("&Delete"), QStringLiteral("Remove the selected items (Delete)"));

    // Room sides are edited in feet with one decimal, limited to kMinRoomSide through
    // kMaxRoomSide. With keyboard tracking off, valueChanged fires when typing is finished rather
    // than at each keystroke, and the C locale keeps a dot as the decimal sign.
    auto spin = [this](const char *name) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kMinRoomSide, kMaxRoomSide);
        s->setDecimals(1);
        s->setSingleStep(1);
        s->setSuffix(QStringLiteral(" ft"));
        s->setKeyboardTracking(false);
        s->setLocale(QLocale::c());
        return s;
    };
    dblRoomWidth = spin("dblRoomWidth");
    dblRoomDepth = spin("dblRoomDepth");
    auto *lblWidth = new QLabel(QStringLiteral("Room &width:"), this);
    lblWidth->setBuddy(dblRoomWidth);
    auto *lblDepth = new QLabel(QStringLiteral("De&pth:"), this);
    lblDepth->setBuddy(dblRoomDepth);

    m_scene = new QGraphicsScene(this);
    // The floor sits at z -1, below every furniture item; the scene owns it once added.
    m_room = new RoomGraphic;
    m_room->setZValue(-1);
    m_scene->addItem(m_room);
    picDiagram = new DiagramView(m_scene, this);
    picDiagram->setObjectName(QStringLiteral("picDiagram"));

    lblHint = new QLabel(QStringLiteral("Arrow keys move the selection (Shift: 2 ft), Delete removes it, R turns it, "
                                        "F2 renames it, Page Up/Down selects another item."),
                         this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    cmdSave = makeButton("cmdSave", QStringLiteral("&Save"), QStringLiteral("Save the diagram (Ctrl+S)"));
    cmdSave->setShortcut(QKeySequence::Save);
    cmdClose = makeButton("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close the diagram"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(cmdRoundTable);
    tools->addWidget(cmdRectTable);
    tools->addWidget(cmdChair);
    tools->addWidget(cmdLabel);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    tools->addWidget(line);
    tools->addWidget(cmdDelete);
    tools->addStretch();
    tools->addWidget(lblWidth);
    tools->addWidget(dblRoomWidth);
    tools->addWidget(lblDepth);
    tools->addWidget(dblRoomDepth);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblHint, 1);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdClose);
    auto *l = new QVBoxLayout(this);
    l->addWidget(lblEvent);
    l->addLayout(tools);
    l->addWidget(picDiagram, 1);
    l->addLayout(bottom);

    // Wraps each handler in vb::guard under a name of the form frmRoomDiagram. followed by the
    // event name.
    const auto on = [](const char *what, auto f) {
        return vb::guard(QStringLiteral("frmRoomDiagram.") + QLatin1String(what), std::move(f));
    };
    connect(cmdRoundTable, &QPushButton::clicked, this,
            on("cmdRoundTable_Click", [this] { addItem(ItemKind::RoundTable); }));
    connect(cmdRectTable, &QPushButton::clicked, this,
            on("cmdRectTable_Click", [this] { addItem(ItemKind::RectTable); }));
    connect(cmdChair, &QPushButton::clicked, this, on("cmdChair_Click", [this] { addItem(ItemKind::Chair); }));
    connect(cmdLabel, &QPushButton::clicked, this, on("cmdLabel_Click", [this] { addItem(ItemKind::Label); }));
    connect(cmdDelete, &QPushButton::clicked, this, on("cmdDelete_Click", [this] {
                deleteSelected();
                picDiagram->setFocus();
            }));
    connect(cmdSave, &QPushButton::clicked, this, on("cmdSave_Click", [this] { save(); }));
    connect(cmdClose, &QPushButton::clicked, this, on("cmdClose_Click", [this] { close(); }));
    connect(dblRoomWidth, &QDoubleSpinBox::valueChanged, this, on("dblRoomWidth_Change", [this] { roomSizeEdited(); }));
    connect(dblRoomDepth, &QDoubleSpinBox::valueChanged, this, on("dblRoomDepth_Change", [this] { roomSizeEdited(); }));
    // The Delete button follows the selection however it changes: click, rubber band or code.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] { updateButtons(); });
    // Room Viewer was a program of its own: a diagram with changes is not dropped silently
    // when the program that opened it ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, on("Quit", [this] {
                // Only Yes and No are offered, because the quit is already under way and this
                // handler does not stop it.
                if (m_dirty
                    && vb::MsgBox(QStringLiteral("Save changes to this diagram?"), vb::vbYesNo | vb::vbQuestion,
                                  messageTitle())
                        == vb::vbYes)
                    save();
            }));
    // Watching the owner lets eventFilter notice when the program hides it and move this window
    // out from under it.
    if (m_owner)
        m_owner->installEventFilter(this);

    // Starts as an untitled, empty diagram with RoomDiagram's default room size, which also sets
    // the title, the heading and the clean state.
    setDiagram(QString(), RoomDiagram());
    resize(960, 760);
}

frmRoomDiagram::~frmRoomDiagram()
{
    // Removing the pointer here means findOpen never returns a destroyed window.
    openWindows().removeAll(this);
    if (m_owner)
        m_owner->removeEventFilter(this);
    // The scene's items go before the buttons they would otherwise report to.
    m_scene->disconnect(this);
    // m_graphics is emptied without deleting its entries, because deleting the scene deletes every
    // item in it, the floor included.
    m_graphics.clear();
    delete m_scene;
    m_scene = nullptr;
}

frmRoomDiagram *frmRoomDiagram::findOpen(const QString &path)
{
    // Both sides pass through samePath, so a relative name or another spelling of the same
    // existing file still finds the window; untitled windows have an empty m_path and are skipped.
    const QString wanted = samePath(path);
    for (frmRoomDiagram *w : openWindows())
        if (!w->m_path.isEmpty() && samePath(w->m_path) == wanted)
            return w;
    return nullptr;
}

void frmRoomDiagram::setDiagram(const QString &path, const RoomDiagram &diagram)
{
    // m_bLoading stays set until the new items are placed, so the spin boxes' valueChanged
    // (through roomSizeEdited) and each item's position change do not mark the diagram dirty.
    m_bLoading = true;
    m_path = path;
    // m_header keeps everything except the items, which live only in the graphics until diagram()
    // collects them.
    m_header = diagram;
    m_header.items.clear();
    // Deleting a graphics item also takes it out of the scene.
    for (DiagramGraphic *g : std::as_const(m_graphics))
        delete g;
    m_graphics.clear();
    dblRoomWidth->setValue(diagram.roomWidth);
    dblRoomDepth->setValue(diagram.roomDepth);
    // setRoomSize is called directly because roomSizeEdited returns at once while loading.
    setRoomSize(diagram.roomWidth, diagram.roomDepth);
    for (const DiagramItem &item : diagram.items)
        addGraphic(item);

    // The heading joins event name, account name and date with time, skipping blank parts: an
    // event Dinner with no account, no date and a start time of 7 pm reads Dinner – 7 pm; when
    // every part is blank it reads Room diagram.
    QStringList parts;
    for (const QString &part : {diagram.eventName, diagram.accountName,
                                QStringList{diagram.eventDate, diagram.startTime}.join(QLatin1Char(' ')).trimmed()})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    lblEvent->setText(parts.isEmpty() ? QStringLiteral("Room diagram") : parts.join(QStringLiteral("  \u2013  ")));
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    // The [*] marker appears only while setWindowModified is true, which setDirty drives.
    setWindowTitle(name + QStringLiteral("[*] - ") + programName());
    m_bLoading = false;
    setDirty(false);
    updateButtons();
}

RoomDiagram frmRoomDiagram::diagram() const
{
    // Room size comes back from the floor rectangle in feet and items in m_graphics order, so a
    // saved file keeps the order selectNext follows.
    RoomDiagram d = m_header;
    d.roomWidth = m_room->rect().width() / kPx;
    d.roomDepth = m_room->rect().height() / kPx;
    for (const DiagramGraphic *g : m_graphics)
        d.items.append(g->item());
    return d;
}

DiagramGraphic *frmRoomDiagram::addGraphic(const DiagramItem &item)
{
    // The scene owns the item once it is added; m_graphics mirrors the scene's furniture in
    // placement order.
    auto *g = new DiagramGraphic(item, this);
    m_scene->addItem(g);
    m_graphics.append(g);
    return g;
}

void frmRoomDiagram::addItem(ItemKind kind)
{
    QString text;
    if (kind == ItemKind::Label) {
        // A label is added only with words: cancel or blank input returns before anything changes.
        const std::optional<QString> words = ui::getText(QStringLiteral("Label text:"), messageTitle());
        if (!words || words->trimmed().isEmpty())
            return;
        text = words->trimmed();
    } else if (kind != ItemKind::Chair) {
        // Tables are numbered on from the highest number in the room.
        int highest = 0;
        // Names that are not whole numbers count as 0: with tables named 3, Head and 7 the new
        // table is 8; in a room with no tables it is 1.
        for (const DiagramGraphic *g : std::as_const(m_graphics)) {
            const DiagramItem i = g->item();
            if (i.kind == ItemKind::RoundTable || i.kind == ItemKind::RectTable)
                highest = std::max(highest, i.text.toInt());
        }
        text = QString::number(highest + 1);
    }
    // New items start in the middle, stepped aside from any item already there.
    const double w = m_room->rect().width() / kPx, d = m_room->rect().height() / kPx;
    // The start is the room's middle rounded to whole feet: a 30 by 21 ft room starts at (15, 11).
    // Each occupied spot, a centre within 0.01 ft, moves one foot right and one down, stopping at
    // the walls; after 50 tries the item goes on the last spot even if it is taken.
    double x = std::round(w / 2), y = std::round(d / 2);
    for (int tries = 0; tries < 50; ++tries) {
        const bool taken = std::any_of(m_graphics.cbegin(), m_graphics.cend(), [&](const DiagramGraphic *g) {
            const DiagramItem i = g->item();
            return std::abs(i.x - x) < 0.01 && std::abs(i.y - y) < 0.01;
        });
        if (!taken)
            break;
        x = std::min(w, x + 1);
        y = std::min(d, y + 1);
    }
    DiagramItem item = newItem(kind, x, y, text);
    // A label is widened to fit its words; other kinds keep newItem's size.
    if (kind == ItemKind::Label)
        item.width = labelWidth(text);
    DiagramGraphic *g = addGraphic(item);
    // The new item becomes the only selection, and focus moves to the drawing so the arrow keys
    // move it at once.
    m_scene->clearSelection();
    g->setSelected(true);
    setDirty(true);
    picDiagram->setFocus();
}

QList<DiagramGraphic *> frmRoomDiagram::selectedGraphics() const
{
    QList<DiagramGraphic *> selected;
    // Walks m_graphics rather than the scene's selection, so the result is in placement order and
    // holds only furniture, never the floor.
    for (DiagramGraphic *g : m_graphics)
        if (g->isSelected())
            selected << g;
    return selected;
}

void frmRoomDiagram::deleteSelected()
{
    const QList<DiagramGraphic *> selected = selectedGraphics();
    if (selected.isEmpty())
        return;
    // Each graphic leaves m_graphics before it is deleted, so the list never holds a freed
    // pointer; with nothing selected the diagram stays clean.
    for (DiagramGraphic *g : selected) {
        m_graphics.removeAll(g);
        delete g;
    }
    setDirty(true);
    updateButtons();
}

void frmRoomDiagram::moveSelected(double dx, double dy)
{
    // Moves go through setPos, so itemChange clamps each centre to the floor and marks the diagram
    // dirty; with nothing selected nothing happens.
    for (DiagramGraphic *g : selectedGraphics())
        g->setPos(g->pos() + QPointF(dx * kPx, dy * kPx));
}

void frmRoomDiagram::rotateSelected()
{
    // Round tables are skipped because turning them changes nothing; other kinds turn 90 degrees,
    // and fmod wraps 270 + 90 back to 0.
    for (DiagramGraphic *g : selectedGraphics())
        if (g->item().kind != ItemKind::RoundTable)
            g->setRotation(std::fmod(g->rotation() + 90, 360.0));
}

void frmRoomDiagram::renameSelected()
{
    const QList<DiagramGraphic *> selected = selectedGraphics();
    // Renaming needs exactly one selected item of a kind that carries text; otherwise the key does
    // nothing.
    if (selected.size() == 1 && hasText(selected.first()->item().kind))
        editText(selected.first());
}

void frmRoomDiagram::editText(DiagramGraphic *graphic)
{
    // The current words are offered for editing, and the prompt names a label or a table by kind.
    const DiagramItem item = graphic->item();
    const std::optional<QString> text = ui::getText(
        item.kind == ItemKind::Label ? QStringLiteral("Label text:") : QStringLiteral("Table name or number:"),
        messageTitle(), item.text);
    // A label keeps its words when none are given: an empty label could not be seen or picked.
    if (!text || text->trimmed() == item.text || (item.kind == ItemKind::Label && text->trimmed().isEmpty()))
        return;
    // Cancel, unchanged words and blank label text have already returned; a table may be given an
    // empty name. The text is trimmed, and setText cuts it to kMaxTextLength.
    graphic->setText(text->trimmed());
    setDirty(true);
}

void frmRoomDiagram::selectNext(bool forward)
{
    if (m_graphics.isEmpty())
        return;
    const QList<DiagramGraphic *> selected = selectedGraphics();
    // The start is the first selected item in placement order; with nothing selected, forward
    // starts at -1 and backward at 0, so they land on the first and the last item.
    int index = selected.isEmpty() ? (forward ? -1 : 0) : int(m_graphics.indexOf(selected.first()));
    const int n = int(m_graphics.size());
    // Adding n before the second modulo keeps a backward step in range: with 3 items, stepping
    // back from index 0 gives ((0 - 1) % 3 + 3) % 3 = 2.
    index = ((index + (forward ? 1 : -1)) % n + n) % n;
    m_scene->clearSelection();
    m_graphics[index]->setSelected(true);
    // Scrolls the view if the newly selected item is out of sight.
    picDiagram->ensureVisible(m_graphics[index]);
}

void frmRoomDiagram::itemMoved()
{
    // Positions set while loading, or while setRoomSize pulls items in, are not edits.
    if (!m_bLoading)
        setDirty(true);
}

void frmRoomDiagram::setRoomSize(double width, double depth)
{
    // The floor's top-left corner is the scene origin, so an item at (x, y) ft sits at (x * 20, y
    // * 20) units.
    m_room->setRect(0, 0, width * kPx, depth * kPx);
    // Items that were beyond the new walls come back in (the position change clamps them).
    const bool loading = m_bLoading;
    // m_bLoading is saved and restored rather than cleared, so a call from setDiagram stays in
    // loading mode; roomSizeEdited decides dirtiness itself by comparing diagrams.
    m_bLoading = true;
    const QRectF room = m_room->rect();
    for (DiagramGraphic *g : std::as_const(m_graphics))
        g->setPos(std::clamp(g->pos().x(), room.left(), room.right()),
                  std::clamp(g->pos().y(), room.top(), room.bottom()));
    m_bLoading = loading;
    // The scene rect adds a two-foot (40-unit) margin round the walls, so the wall line and items
    // on the walls are not cut off when the view fits the scene.
    const double margin = 2 * kPx;
    m_scene->setSceneRect(m_room->rect().adjusted(-margin, -margin, margin, margin));
    fitRoom();
}

void frmRoomDiagram::roomSizeEdited()
{
    if (m_bLoading)
        return;
    // The diagram is compared before and after, so a value change that ends with the same room
    // size and item positions does not count as an edit.
    const RoomDiagram before = diagram();
    setRoomSize(dblRoomWidth->value(), dblRoomDepth->value());
    if (diagram() != before)
        setDirty(true);
}

void frmRoomDiagram::fitRoom()
{
    // Does nothing until both the view and the scene exist, or once the destructor has set m_scene
    // to null.
    if (picDiagram && m_scene)
        picDiagram->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

void frmRoomDiagram::updateButtons()
{
    // Delete is enabled only while at least one diagram item is selected.
    cmdDelete->setEnabled(!selectedGraphics().isEmpty());
}

void frmRoomDiagram::setDirty(bool dirty)
{
    // setWindowModified shows or hides the [*] marker in the title.
    m_dirty = dirty;
    setWindowModified(dirty);
}

bool frmRoomDiagram::save()
{
    QString error;
    // A failed write leaves the dirty flag set, so closing still asks.
    if (!writeFile(m_path, diagram(), &error)) {
        // trimmed drops the line break that is left over when writeFile gives no error text.
        vb::MsgBox(QStringLiteral("The room diagram \"%1\" could not be saved.\n%2")
                       .arg(QDir::toNativeSeparators(m_path), error)
                       .trimmed(),
                   vb::vbOKOnly | vb::vbExclamation, messageTitle());
        return false;
    }
    setDirty(false);
    return true;
}

bool frmRoomDiagram::confirmClose()
{
    if (!m_dirty)
        return true;
    // A failed save returns false and keeps the window open; Cancel, or any answer other than Yes
    // or No, keeps it open too.
    switch (vb::MsgBox(QStringLiteral("Save changes to this diagram?"), vb::vbYesNoCancel | vb::vbQuestion,
                       messageTitle())) {
    case vb::vbYes:
        return save();
    case vb::vbNo:
        return true;
    default:
        return false;
    }
}

void frmRoomDiagram::closeEvent(QCloseEvent *event)
{
    bool close = true;
    vb::guarded(QStringLiteral("frmRoomDiagram.QueryUnload"), [&] { close = confirmClose(); });
    if (close) {
        // m_closed tells leaveOwner not to show the window again after a close has been accepted.
        m_closed = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void frmRoomDiagram::keyPressEvent(QKeyEvent *event)
{
    // Esc with a modifier held is passed on, as are keys the drawing does not consume and that
    // reach the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmRoomDiagram::eventFilter(QObject *watched, QEvent *event)
{
    // Only a hide caused by the program, not a spontaneous one from the window system such as
    // minimising, counts as the owner going away; the event is always passed on.
    if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous())
        leaveOwner();
    return QWidget::eventFilter(watched, event);
}

void frmRoomDiagram::comeToFront(QWidget *owner)
{
    // A window left behind by an earlier modal window would be blocked by this one.
    if (owner && owner != m_owner && owner != this) {
        // setParent hides the widget and resets its placement, so the geometry is saved and
        // restored around the move, and the event filter moves to the new owner.
        const QRect where = geometry();
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = owner;
        setParent(owner, Qt::Window);
        m_owner->installEventFilter(this);
        setGeometry(where);
    }
    // showNormal restores a minimised window and shows a hidden one before it is raised and
    // activated.
    showNormal();
    raise();
    activateWindow();
}

void frmRoomDiagram::leaveOwner()
{
    // The window lived inside the owner only so that the owner's modality would let the user
    // reach it; the diagram outlives the owner as the program it stands for would.
    const QRect where = geometry();
    // The closed state is read before reparenting: setParent hides the window, and show() undoes
    // that only for a window still open; the saved geometry keeps it in place.
    const bool shown = !m_closed;
    // m_owner is not null here, because eventFilter calls this only for events on m_owner.
    m_owner->removeEventFilter(this);
    m_owner = nullptr;
    setParent(nullptr, Qt::Window);
    setGeometry(where);
    if (shown)
        show();
}
