/*
 * Implements a tree widget whose nodes have keys. KeyedTree wraps a private QTreeWidget subclass
 * and keeps two records: a hash from key to item and a set of live items. TreeNode handles reach
 * their item only through that set, so a handle to a removed node reads as null. Each node's text
 * is stored twice, once as the shown text and once under a role that holds the last accepted text.
 * The itemChanged handler compares the two to tell a finished label edit from other changes, and
 * m_settingText mutes the change signals raised by the widget's own writes.
 */
#include "platform/controls/KeyedTree.h"

#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {
// Per-node data lives in column 0 under these roles, just above Qt::UserRole. The roles hold the
// key, the tag, the two image numbers and the last accepted text.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kSelImageRole = Qt::UserRole + 4;
constexpr int kTextRole = Qt::UserRole + 5;  // the text as last set or accepted
constexpr std::int32_t kKeyNotUnique = 35602;
constexpr std::int32_t kElementNotFound = 35601;
}  // namespace

// ---- TreeNode

QTreeWidgetItem *TreeNode::item() const
{
    // The item pointer is compared against the live set and is never dereferenced first. A handle
    // whose node was removed, or whose tree was destroyed (the QPointer then reads null),
    // therefore yields nullptr.
    return m_tree && m_item && m_tree->m_items.contains(m_item) ? m_item : nullptr;
}

QString TreeNode::Key() const
{
    return item() ? item()->data(0, kKeyRole).toString() : QString();
}

// Empty keys are never put in the hash. Removing the old key and inserting the new one keeps the
// hash matching the key role.
void TreeNode::SetKey(const QString &key)
{
    if (!item())
        throw AppError(AppError::kObjectVariableNotSet, QStringLiteral("Object variable not set"));
    const QString old = Key();
    if (old == key)
        return;
    // The check runs only after the equal-key early return, so setting a node's own key again
    // never throws.
    if (!key.isEmpty() && m_tree->m_byKey.contains(key))
        throw AppError(kKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    m_tree->m_byKey.remove(old);
    item()->setData(0, kKeyRole, key);
    if (!key.isEmpty())
        m_tree->m_byKey.insert(key, item());
}

QString TreeNode::Text() const
{
    return item() ? item()->text(0) : QString();
}

// This goes through setKnownText so that the accepted-text role moves with the shown text and the
// write does not look like a label edit.
void TreeNode::SetText(const QString &text)
{
    if (item())
        m_tree->setKnownText(item(), text);
}

QVariant TreeNode::Tag() const
{
    return item() ? item()->data(0, kTagRole) : QVariant();
}
void TreeNode::SetTag(const QVariant &tag)
{
    if (item())
        item()->setData(0, kTagRole, tag);
}
int TreeNode::Image() const
{
    return item() ? item()->data(0, kImageRole).toInt() : 0;
}
void TreeNode::SetImage(int image)
{
    if (!item())
        return;
    // The icon depends on both image numbers and on whether the node is current, so each setter
    // redraws it at once.
    item()->setData(0, kImageRole, image);
    m_tree->refreshIcon(item());
}
int TreeNode::SelectedImage() const
{
    return item() ? item()->data(0, kSelImageRole).toInt() : 0;
}
void TreeNode::SetSelectedImage(int image)
{
    if (!item())
        return;
    item()->setData(0, kSelImageRole, image);
    m_tree->refreshIcon(item());
}
TreeNode TreeNode::Parent() const
{
    return item() ? m_tree->wrap(item()->parent()) : TreeNode();
}
TreeNode TreeNode::Child() const
{
    return item() && item()->childCount() > 0 ? m_tree->wrap(item()->child(0)) : TreeNode();
}

// A step of +1 gives the next sibling and -1 the previous one. Top-level items have no parent
// item, so their position comes from the tree itself. Stepping past either end gives nullptr,
// which wraps to a null node.
static QTreeWidgetItem *sibling(QTreeWidget *tree, QTreeWidgetItem *item, int step)
{
    QTreeWidgetItem *parent = item->parent();
    if (parent) {
        const int i = parent->indexOfChild(item) + step;
        return i >= 0 && i < parent->childCount() ? parent->child(i) : nullptr;
    }
    const int i = tree->indexOfTopLevelItem(item) + step;
    return i >= 0 && i < tree->topLevelItemCount() ? tree->topLevelItem(i) : nullptr;
}

TreeNode TreeNode::Next() const
{
    return item() ? m_tree->wrap(sibling(m_tree->m_tree, item(), 1)) : TreeNode();
}
TreeNode TreeNode::Previous() const
{
    return item() ? m_tree->wrap(sibling(m_tree->m_tree, item(), -1)) : TreeNode();
}
int TreeNode::Children() const
{
    return item() ? item()->childCount() : 0;
}
bool TreeNode::Expanded() const
{
    return item() && item()->isExpanded();
}
void TreeNode::SetExpanded(bool expanded)
{
    if (item())
        item()->setExpanded(expanded);
}

// ---- KeyedTree

// Label edits the user starts (a click on the selected node's label) ask the
// owner first, as StartLabelEdit does.
class KeyedTreeView : public QTreeWidget {
public:
    explicit KeyedTreeView(KeyedTree *owner) : QTreeWidget(owner), m_owner(owner) {}
    std::function<bool(QTreeWidgetItem *)> beforeEdit;
    std::function<void(QTreeWidgetItem *)> keyMoved;

protected:
    // A key that moves the current node is the keyboard's click on it.
    void keyPressEvent(QKeyEvent *event) override
    {
        // The current item is captured before the default handling runs. Only a key that actually
        // changed it, such as an arrow key, reports the new node, and keys that leave it in place
        // report nothing.
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && keyMoved)
            keyMoved(currentItem());
    }

    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // editItem() passes AllEditTriggers, so programmatic edits skip this check; StartLabelEdit
        // has already asked the owner. Only a trigger the view is set to honour asks the owner,
        // and a refusal keeps the editor from opening.
        if (trigger != AllEditTriggers && (editTriggers() & trigger) && index.isValid() && beforeEdit
            && !beforeEdit(itemFromIndex(index)))
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }

private:
    KeyedTree *m_owner;
};

KeyedTree::KeyedTree(QWidget *parent) : QWidget(parent), m_tree(new KeyedTreeView(this))
{
    // The item is recorded as being edited only when the owner lets the edit start. The F2 check
    // and StartLabelEdit(text) both read that record.
    static_cast<KeyedTreeView *>(m_tree)->beforeEdit = [this](QTreeWidgetItem *item) {
        bool cancel = false;
        emit BeforeLabelEdit(&cancel);
        if (cancel)
            return false;
        m_editing = item;
        return true;
    };
    static_cast<KeyedTreeView *>(m_tree)->keyMoved = [this](QTreeWidgetItem *item) { emit NodeKeyChange(wrap(item)); };
    // Registration lets TreeNode travel in QVariant and queued signal connections.
    qRegisterMetaType<TreeNode>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    setFocusProxy(m_tree);
    setFocusPolicy(Qt::StrongFocus);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Key presses arrive at the tree itself, while mouse and drag events arrive at its viewport,
    // so both objects are filtered.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) { emit NodeClick(wrap(it)); });
    // Which image shows depends on the current node. Both the node losing currency and the node
    // gaining it are therefore redrawn.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur, QTreeWidgetItem *prev) {
        if (prev)
            refreshIcon(prev);
        if (cur)
            refreshIcon(cur);
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, &KeyedTree::onItemChanged);
    // When an editor closes, whether committed or not, no edit is in progress any longer.
    connect(m_tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this]() { m_editing = nullptr; });
}

KeyedTree::~KeyedTree()
{
    // The inner tree closes an open editor as it goes; its signals and events must not reach
    // this object once it is no longer a KeyedTree, so it goes first, without them.
    disconnect(m_tree, nullptr, this, nullptr);
    disconnect(m_tree->itemDelegate(), nullptr, this, nullptr);
    m_tree->removeEventFilter(this);
    m_tree->viewport()->removeEventFilter(this);
    delete m_tree;
    m_tree = nullptr;
}

void KeyedTree::SetImageList(const QList<QIcon> &icons)
{
    m_icons = icons;
    for (auto it = m_byKey.cbegin(); it != m_byKey.cend(); ++it)
        refreshIcon(it.value());
}

void KeyedTree::refreshIcon(QTreeWidgetItem *item)
{
    // Worked example: a current node with image 2 and selected image 0 falls back to image 2 and
    // shows m_icons[1]. A number of 0, or one above the list size, shows no icon.
    const bool selected = item == m_tree->currentItem();
    int image = item->data(0, selected ? kSelImageRole : kImageRole).toInt();
    if (selected && image == 0)
        image = item->data(0, kImageRole).toInt();
    // setIcon raises itemChanged. The flag makes onItemChanged ignore it; otherwise that handler
    // would clear m_editing in the middle of an edit.
    m_settingText = true;
    item->setIcon(0, image >= 1 && image <= m_icons.size() ? m_icons.at(image - 1) : QIcon());
    m_settingText = false;
}

TreeNode KeyedTree::AddNode(const QString &parentKey, const QString &key, const QString &text, int image,
                            int selectedImage)
{
    // An empty parent key adds a top-level node. Any other key must already exist, or the call
    // throws the not-found error.
    if (parentKey.isEmpty())
        return AddChild(TreeNode(), key, text, image, selectedImage);
    QTreeWidgetItem *parent = m_byKey.value(parentKey);
    if (!parent)
        throw AppError(kElementNotFound, QStringLiteral("Element not found"));
    return AddChild(wrap(parent), key, text, image, selectedImage);
}

TreeNode KeyedTree::AddChild(const TreeNode &parent, const QString &key, const QString &text, int image,
                             int selectedImage)
{
    // The uniqueness check runs before anything is created, so a duplicate key throws without
    // leaving a node behind.
    if (!key.isEmpty() && m_byKey.contains(key))
        throw AppError(kKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    // Seeding the accepted-text role with the initial text lets the first real edit be told apart
    // from an unchanged commit.
    item->setData(0, kTextRole, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelImageRole, selectedImage);
    // Every node is marked editable. Whether an editor actually opens depends on the view's edit
    // triggers, which SetLabelEdit sets.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_settingText = true;
    if (parent.isNull())
        m_tree->addTopLevelItem(item);
    else
        parent.item()->addChild(item);
    m_settingText = false;
    if (!key.isEmpty())
        m_byKey.insert(key, item);
    // Adding the item to the live set is what makes handles to this node valid.
    m_items.insert(item);
    refreshIcon(item);
    return wrap(item);
}

TreeNode KeyedTree::Node(const QString &key) const
{
    return wrap(m_byKey.value(key));
}

void KeyedTree::forget(QTreeWidgetItem *item)
{
    // Children are forgotten first, depth-first, so the whole subtree's keys and handles become
    // invalid before the items are deleted.
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    m_byKey.remove(item->data(0, kKeyRole).toString());
    m_items.remove(item);
    // A highlight on a removed node is dropped, so SetDropHighlight never paints a deleted item.
    if (m_dropHighlight.item() == item)
        m_dropHighlight = TreeNode();
}

void KeyedTree::RemoveNode(const TreeNode &node)
{
    QTreeWidgetItem *item = node.item();
    if (!item)
        throw AppError(kElementNotFound, QStringLiteral("Element not found"));
    // Deleting a QTreeWidgetItem also deletes its children and detaches it from the view. forget
    // must run first, while the children can still be walked.
    forget(item);
    delete item;
}

void KeyedTree::Clear()
{
    m_byKey.clear();
    m_items.clear();
    m_dropHighlight = TreeNode();
    m_tree->clear();
}

int KeyedTree::NodeCount() const
{
    int n = 0;
    // The iterator visits every item at every depth, so the count includes nested nodes and takes
    // time in proportion to the tree's size.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++n;
    return n;
}

TreeNode KeyedTree::FirstRoot() const
{
    return wrap(m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr);
}

TreeNode KeyedTree::SelectedItem() const
{
    return wrap(m_tree->currentItem());
}

void KeyedTree::SetSelectedItem(const TreeNode &node)
{
    if (node.isNull()) {
        m_tree->setCurrentItem(nullptr);
        return;
    }
    // Every ancestor is expanded first, so the new current node can be shown.
    for (QTreeWidgetItem *p = node.item()->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_tree->setCurrentItem(node.item());
}

void KeyedTree::SetDropHighlight(const TreeNode &node)
{
    // The previous highlight goes back to the default brushes before the new node is painted with
    // the palette's highlight colours.
    if (!m_dropHighlight.isNull()) {
        m_dropHighlight.item()->setBackground(0, QBrush());
        m_dropHighlight.item()->setForeground(0, QBrush());
    }
    m_dropHighlight = node;
    if (!node.isNull()) {
        node.item()->setBackground(0, palette().brush(QPalette::Highlight));
        node.item()->setForeground(0, palette().brush(QPalette::HighlightedText));
    }
}

TreeNode KeyedTree::HitTest(const QPoint &point) const
{
    // Points are taken in KeyedTree coordinates, the same coordinates the mouse signals report.
    // They are mapped into the viewport, where itemAt works.
    return wrap(m_tree->itemAt(m_tree->viewport()->mapFrom(this, point)));
}

QPoint KeyedTree::nodeCenter(const TreeNode &node) const
{
    if (node.isNull())
        return {};
    return m_tree->viewport()->mapTo(this, m_tree->visualItemRect(node.item()).center());
}

void KeyedTree::SetLabelEdit(int mode)
{
    // Any value other than automatic counts as manual. Automatic mode opens an editor on a click
    // on the already-selected node, and on F2 through the event filter.
    m_labelEdit = mode == LabelEditAutomatic ? LabelEditAutomatic : LabelEditManual;
    m_tree->setEditTriggers(m_labelEdit == LabelEditAutomatic ? QAbstractItemView::SelectedClicked
                                                              : QAbstractItemView::NoEditTriggers);
}

void KeyedTree::StartLabelEdit()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    bool cancel = false;
    emit BeforeLabelEdit(&cancel);
    if (cancel)
        return;
    m_editing = item;
    // editItem uses AllEditTriggers, so the view's edit override does not ask the owner a second
    // time.
    m_tree->editItem(item, 0);
}

void KeyedTree::StartLabelEdit(const QString &text)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    StartLabelEdit();
    // An edit that actually opened has set m_editing to this item. A cancelled edit, or no current
    // node, leaves the label untouched.
    if (!item || m_editing != item)
        return;
    if (QWidget *editor = m_tree->indexWidget(m_tree->currentIndex()))
        editor->metaObject()->userProperty().write(editor, text);
}

void KeyedTree::setKnownText(QTreeWidgetItem *item, const QString &text)
{
    // The previous flag value is restored rather than cleared, so a call made while the flag is
    // already set keeps it set.
    const bool was = m_settingText;
    m_settingText = true;
    item->setText(0, text);
    item->setData(0, kTextRole, text);
    m_settingText = was;
}

void KeyedTree::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_settingText || column != 0)
        return;
    // Keys, tags, images and highlights change the node too; only a new text is an edit.
    const QString newText = item->text(0);
    const QString oldText = item->data(0, kTextRole).toString();
    // Any change to the column-0 text ends the edit state. That includes an unchanged commit,
    // which returns at the next step.
    m_editing = nullptr;
    if (newText == oldText)
        return;
    // A label edit has ended with a new text: the owner may refuse it.
    bool cancel = false;
    emit AfterLabelEdit(&cancel, newText);
    // A handler may have removed the node, and then nothing is written back.
    if (!m_items.contains(item))
        return;
    // A text the owner gave the node meanwhile stands.
    const QString given = item->data(0, kTextRole).toString();
    // Worked example: old text "A" is edited to "B". If the handler called SetText("C"), the role
    // now reads "C" and "C" stays. Otherwise a cancel restores "A", and without a cancel "B" is
    // accepted.
    setKnownText(item, given != oldText ? given : cancel ? oldText : newText);
}

QString KeyedTree::rowsMimeType()
{
    return QStringLiteral("application/x-feastora-rows");
}

QMimeData *KeyedTree::rowsMimeData(const QStringList &keys)
{
    auto *mime = new QMimeData;
    // Keys are joined by newlines and encoded as UTF-8 under the rows type. The object is returned
    // newly allocated, for a drag to take.
    mime->setData(rowsMimeType(), keys.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

void KeyedTree::SetAcceptDrops(bool accept)
{
    // Drop events are delivered to the viewport, so both widgets must accept drops. DropOnly keeps
    // the tree from starting drags of its own.
    m_tree->setAcceptDrops(accept);
    m_tree->viewport()->setAcceptDrops(accept);
    m_tree->setDragDropMode(accept ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

bool KeyedTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // KeyDown is emitted for every key press before the view acts on it.
        emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
        // F2 opens an edit only in automatic mode and only when no editor is open. The key is then
        // consumed so the view does not act on it too.
        if (ke->key() == Qt::Key_F2 && m_labelEdit == LabelEditAutomatic && !m_editing) {
            StartLabelEdit();
            return true;
        }
    }
    if (watched != m_tree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Positions are mapped from the viewport to KeyedTree coordinates, matching HitTest and
        // nodeCenter. The event is not consumed, so clicks still select nodes.
        const QPoint p = m_tree->viewport()->mapTo(this, me->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            emit MouseDown(VbKeys::mouseButton(me->button()), VbKeys::shiftState(me->modifiers()), p.x(), p.y());
        } else {
            emit MouseUp(VbKeys::mouseButton(me->button()), VbKeys::shiftState(me->modifiers()), p.x(), p.y());
        }
        break;
    }
    case QEvent::DragEnter: {
        // Rows may be dropped on some nodes only: the moves that follow decide where.
        auto *de = static_cast<QDragEnterEvent *>(event);
        if (de->mimeData()->hasFormat(rowsMimeType()))
            de->acceptProposedAction();
        else
            de->ignore();
        // Consuming every drag event keeps the view's own drag-and-drop handling out of the way.
        return true;
    }
    case QEvent::DragMove: {
        auto *de = static_cast<QDragMoveEvent *>(event);
        const TreeNode node = wrap(m_tree->itemAt(de->position().toPoint()));
        bool accept = false;
        // The owner decides for each position under the cursor. A null node means empty space,
        // which can be accepted but gets no highlight.
        emit DragOver(node, de->mimeData(), &accept);
        if (accept) {
            if (!node.isNull())
                SetDropHighlight(node);
            de->acceptProposedAction();
        } else {
            de->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const TreeNode node = wrap(m_tree->itemAt(de->position().toPoint()));
        emit DragDrop(node, de->mimeData());
        // The highlight is cleared after the owner has handled the drop.
        SetDropHighlight(TreeNode());
        de->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
