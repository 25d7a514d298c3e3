#pragma once

#include "platform/controls/ListControl.h"

#include <QPersistentModelIndex>

class QComboBox;
class QTreeView;

// Drop-down list of rows with several columns (hidden keys included). The
// text shown is one column of the selected row. Every change of the
// selection or the text is notified, by the user and by the program alike.
class ListCombo : public ListControl {
    Q_OBJECT
public:
    enum Styles {
        StyleDropDownCombo = 0,
        StyleDropDownList = 2
    };

    explicit ListCombo(QWidget *parent = nullptr);

    int Style() const { return m_style; }
    void SetStyle(int style);

    int ListIndex() const override;
    // Selects a row (-1: none) and raises Click as a user's pick does.
    void SetListIndex(int index) override;
    QString Text() const override;
    // Drop-down list: selects the row whose text column equals the text ("" selects
    // none; an unknown text changes nothing). Editable: sets the typed text.
    void SetText(const QString &text);

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;

    void SetLocked(bool locked);
    bool Locked() const { return m_locked; }

    void DropDown();
    QComboBox *comboBox() const { return m_combo; }
    QTreeView *listView() const { return m_view; }

    QSize sizeHint() const override;

signals:
    void Click();
    void Change();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);

protected:
    void columnsChanged() override;
    void beforeStructureChange() override;
    void afterStructureChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setIndexSilently(int index);
    void onActivated(int index);
    void onTextEdited(const QString &text);
    void connectLineEdit();

    QComboBox *m_combo;
    QTreeView *m_view;
    int m_style = StyleDropDownList;
    bool m_locked = false;
    QPersistentModelIndex m_keepCurrent;
    QString m_textBefore;  // the text last notified
    QString m_editTextBefore;
};
