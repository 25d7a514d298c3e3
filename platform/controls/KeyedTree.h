#pragma once

#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

class KeyedTree;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

// A node of a KeyedTree: a light handle that turns null when its node is
// removed or its tree is gone.
class TreeNode {
public:
    TreeNode() = default;
    bool isNull() const { return item() == nullptr; }
    explicit operator bool() const { return !isNull(); }
    bool operator==(const TreeNode &o) const { return item() == o.item(); }

    QString Key() const;
    void SetKey(const QString &key);  // error 35602 when another node has it
    QString Text() const;
    void SetText(const QString &text);
    QVariant Tag() const;
    void SetTag(const QVariant &tag);
    int Image() const;
    void SetImage(int image);
    int SelectedImage() const;
    void SetSelectedImage(int image);
    TreeNode Parent() const;
    TreeNode Child() const;  // first child
    TreeNode Next() const;  // next sibling
    TreeNode Previous() const;  // previous sibling
    int Children() const;
    bool Expanded() const;
    void SetExpanded(bool expanded);

    QTreeWidgetItem *item() const;

private:
    friend class KeyedTree;
    TreeNode(KeyedTree *tree, QTreeWidgetItem *item) : m_tree(tree), m_item(item) {}
    QPointer<KeyedTree> m_tree;
    QTreeWidgetItem *m_item = nullptr;
};

// Tree of nodes with unique keys under parent keys, an image and a selected
// image per node (numbers into the tree's image list, from 1), label editing
// that the owner can cancel, and drops of dragged rows onto nodes.
class KeyedTree : public QWidget {
    Q_OBJECT
public:
    enum LabelEditModes {
        LabelEditAutomatic = 0,
        LabelEditManual = 1
    };

    explicit KeyedTree(QWidget *parent = nullptr);
    ~KeyedTree() override;

    void SetImageList(const QList<QIcon> &icons);

    // A node under the node with the parent key ("" for a top-level node).
    // Error 35601 when the parent is missing, 35602 when the key is taken.
    TreeNode AddNode(const QString &parentKey, const QString &key, const QString &text, int image = 0,
                     int selectedImage = 0);
    TreeNode AddChild(const TreeNode &parent, const QString &key, const QString &text, int image = 0,
                      int selectedImage = 0);
    TreeNode Node(const QString &key) const;  // null when missing
    bool Exists(const QString &key) const { return !Node(key).isNull(); }
    void RemoveNode(const TreeNode &node);  // with its children
    void Clear();
    int NodeCount() const;
    TreeNode FirstRoot() const;

    TreeNode SelectedItem() const;
    void SetSelectedItem(const TreeNode &node);
    TreeNode DropHighlight() const { return m_dropHighlight; }
    void SetDropHighlight(const TreeNode &node);
    // The node at a point of the tree's own coordinates.
    TreeNode HitTest(const QPoint &point) const;
    QPoint nodeCenter(const TreeNode &node) const;

    int LabelEdit() const { return m_labelEdit; }
    void SetLabelEdit(int mode);
    void StartLabelEdit();
    // The label edit, opened with that text in place of the node's.
    void StartLabelEdit(const QString &text);

    // Drops: the tree takes data of this type (keys of dragged rows, one per line).
    static QString rowsMimeType();
    // The drag data for rows with these keys, in this order.
    static QMimeData *rowsMimeData(const QStringList &keys);
    void SetAcceptDrops(bool accept);

    QTreeWidget *treeWidget() const { return m_tree; }

signals:
    // A click on a node (mouse only).
    void NodeClick(TreeNode node);
    // The current node was moved by a key (arrows, Home, End, ...).
    void NodeKeyChange(TreeNode node);
    void BeforeLabelEdit(bool *cancel);
    // The owner may cancel: the node then keeps its old text, unless the owner gave it another.
    void AfterLabelEdit(bool *cancel, const QString &newText);
    // While something is dragged over a node (null over empty space); set accept to allow a drop.
    void DragOver(TreeNode node, const QMimeData *data, bool *accept);
    void DragDrop(TreeNode node, const QMimeData *data);
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TreeNode;
    TreeNode wrap(QTreeWidgetItem *item) const { return TreeNode(const_cast<KeyedTree *>(this), item); }
    void refreshIcon(QTreeWidgetItem *item);
    void forget(QTreeWidgetItem *item);
    void onItemChanged(QTreeWidgetItem *item, int column);
    void setKnownText(QTreeWidgetItem *item, const QString &text);

    QTreeWidget *m_tree;
    QList<QIcon> m_icons;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    QSet<QTreeWidgetItem *> m_items;  // the nodes alive, for the handles
    TreeNode m_dropHighlight;
    int m_labelEdit = LabelEditManual;
    QTreeWidgetItem *m_editing = nullptr;
    bool m_settingText = false;
};

Q_DECLARE_METATYPE(TreeNode)
