#pragma once

#include "views/ListViewBase.h"

// The report files of the document table, grouped by report type; a report runs through
// the report dialog.
class frmReportsList : public ListViewBase {
    Q_OBJECT
public:
    explicit frmReportsList(QWidget *parent = nullptr);

    bool PrintItem() override;
    void LoadResultsGrid() override;

    // 4 "Sales Reports", 5 "Production Reports", 7 "Other Reports", 8 "Mailing Labels"; else "".
    static QString GetDocumentTypeCaption(int documentType);

protected:
    void OpenSelected(ListPane *pane) override;
    void DoubleClicked(ListPane *pane) override;

private:
    void CurrentRowChanged();
};
