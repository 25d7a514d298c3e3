#pragma once

#include "platform/roomviewer/RoomDiagram.h"

#include <QGraphicsView>
#include <QWidget>

class QDoubleSpinBox;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;
class QPushButton;

namespace roomviewer {
class DiagramGraphic;
class DiagramView;
}  // namespace roomviewer

// Room Viewer's window for one diagram file: furniture and labels are added with the buttons,
// moved with the mouse or the arrow keys, removed with Delete, and saved into the file. It is
// not modal. Closing with unsaved changes asks whether to save them.
//
// Keys in the drawing: arrows move the selected items half a foot (Shift: two feet), Delete
// removes them, R turns them a quarter, F2 or Enter renames a table or label, Page Up and
// Page Down select the previous or next item. Esc closes the window, as Close does.
class frmRoomDiagram : public QWidget {
    Q_OBJECT
public:
    explicit frmRoomDiagram(QWidget *owner = nullptr);
    ~frmRoomDiagram() override;

    // The window already showing that file, if any.
    static frmRoomDiagram *findOpen(const QString &path);

    // Shows the window in front; owner is the modal window the user works in, if any, which
    // must not block this one.
    void comeToFront(QWidget *owner);
    void setDiagram(const QString &path, const roomviewer::RoomDiagram &diagram);
    // What the window shows now.
    roomviewer::RoomDiagram diagram() const;
    QString filePath() const { return m_path; }
    bool isDirty() const { return m_dirty; }

    // Adds an item of that kind near the room's middle and selects it. A label asks for its
    // words first; none added when the user gives none.
    void addItem(roomviewer::ItemKind kind);
    void deleteSelected();
    void moveSelected(double dx, double dy);
    void rotateSelected();
    void renameSelected();
    // Selects the next (or previous) item in the order they were placed.
    void selectNext(bool forward);
    // Writes the file; a failure is shown and the changes stay unsaved.
    bool save();
    // Asks about unsaved changes; false when the window must stay open.
    bool confirmClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lblEvent = nullptr;
    QPushButton *cmdRoundTable = nullptr;
    QPushButton *cmdRectTable = nullptr;
    QPushButton *cmdChair = nullptr;
    QPushButton *cmdLabel = nullptr;
    QPushButton *cmdDelete = nullptr;
    QDoubleSpinBox *dblRoomWidth = nullptr;
    QDoubleSpinBox *dblRoomDepth = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;
    roomviewer::DiagramView *picDiagram = nullptr;
    QLabel *lblHint = nullptr;

    friend class roomviewer::DiagramGraphic;
    friend class roomviewer::DiagramView;
    void setDirty(bool dirty);
    void setRoomSize(double width, double depth);
    void roomSizeEdited();
    void updateButtons();
    void fitRoom();
    QList<roomviewer::DiagramGraphic *> selectedGraphics() const;
    roomviewer::DiagramGraphic *addGraphic(const roomviewer::DiagramItem &item);
    void itemMoved();
    void editText(roomviewer::DiagramGraphic *graphic);
    // The owner window is going away: stay open on our own.
    void leaveOwner();

    QGraphicsScene *m_scene = nullptr;
    QGraphicsRectItem *m_room = nullptr;
    QString m_path;
    roomviewer::RoomDiagram m_header;
    bool m_dirty = false;
    bool m_bLoading = false;
    bool m_closed = false;
    QWidget *m_owner = nullptr;
    // In the order they were placed.
    QList<roomviewer::DiagramGraphic *> m_graphics;
};

namespace roomviewer {

// The drawing: takes the keys of frmRoomDiagram and keeps the whole room in sight.
class DiagramView : public QGraphicsView {
    Q_OBJECT
public:
    DiagramView(QGraphicsScene *scene, frmRoomDiagram *window);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    frmRoomDiagram *m_window;
};

}  // namespace roomviewer
