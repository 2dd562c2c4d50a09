#ifndef SAVEDFILTERS_H
#define SAVEDFILTERS_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include "reportquerydata.h"

class ReportWidget;
class QuerLinkWidget;

namespace Ui {
class SavedFilters;
}

// A pane of saved report queries of one kind: a row per query (remove
// button, link), and a name field with a save button that stores the report
// window's latest query of the pane's kind under the typed name. The list of
// queries belongs to the report window and is shared by its panes; the
// window keeps the files.
class SavedFilters : public QWidget {
    Q_OBJECT

public:
    explicit SavedFilters(QWidget *parent = nullptr);
    ~SavedFilters() override;

    void setParentWin(ReportWidget *win);
    QList<ReportQueryData> *savedQueries() const { return m_savedQueries; }
    ReportContent contentType() const { return m_content; }

    void setSavedQueries(ReportContent content, QList<ReportQueryData> *list);
    void addSavedQueries(ReportContent content);
    void addLinkFor(ReportQueryData *query);
    // Takes every row away (before the window re-reads the list).
    void clearLinks();
    // The rows from the top.
    QList<QuerLinkWidget *> links() const;

signals:
    void applyFilter(ReportQueryData *query);

public slots:
    void onApplyFilter(ReportQueryData *query);
    void onRemoveFilter();

private slots:
    void on_lineEdit_curFilter_textChanged(const QString &text);
    void on_toolButton_save_clicked();

private:
    Ui::SavedFilters *ui;
    QPointer<ReportWidget> parentWin;
    QList<ReportQueryData> *m_savedQueries = nullptr;
    ReportContent m_content = CONTENT_TAGLOGS;
};

#endif
