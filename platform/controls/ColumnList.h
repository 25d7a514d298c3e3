#pragma once

#include "platform/controls/ListControl.h"

class QTreeView;

// List of rows with several columns (hidden keys included), single or
// multiple selection, per-row colour and bold.
class ColumnList : public ListControl {
    Q_OBJECT
public:
    enum MultiSelectModes {
        MultiSelectNone = 0,
        MultiSelectSimple = 1,
        MultiSelectExtended = 2
    };

    explicit ColumnList(QWidget *parent = nullptr);

    int ListIndex() const override;  // the current row, -1 when none
    // Makes the row current (and selected) and raises Click.
    void SetListIndex(int index) override;
    QString Text() const override;  // text column of the current row

    int MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(int mode);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

    void SetColumnHeaders(const QStringList &captions);  // shown above the list when not empty
    void SetColumnWidth(int column, int pixels);

    QTreeView *view() const { return m_view; }
    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void MouseDown(int button, int shift, int x, int y);

protected:
    void columnsChanged() override;
    void afterStructureChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeView *m_view;
    int m_multiSelect = MultiSelectNone;
    bool m_pressing = false;
};
