/*
 * Shows one QuerLinkWidget row per saved query of the pane's kind. Each row holds a pointer into
 * the window's shared list, so list entries must not move while rows exist. A row's apply request
 * is passed up as applyFilter, and a click on its remove button comes to onRemoveFilter. The save
 * button copies the window's latest query of this kind under the typed name and leaves the file to
 * the window. Until setSavedQueries has given the pane a list, save and remove do nothing to any
 * list.
 */
#include "savedfilters.h"
#include "ui_savedfilters.h"

#include "linkremover.h"
#include "querlink.h"
#include "querlinkwidget.h"
#include "reportwidget.h"

SavedFilters::SavedFilters(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SavedFilters)
{
    ui->setupUi(this);
    // nothing to save under an empty name
    ui->toolButton_save->setEnabled(false);
}

SavedFilters::~SavedFilters()
{
    delete ui;
}

void SavedFilters::setParentWin(ReportWidget *win)
{
    parentWin = win;
}

void SavedFilters::setSavedQueries(ReportContent content, QList<ReportQueryData> *list)
{
    m_content = content;
    m_savedQueries = list;
    // Only entries of this pane's kind get rows; the same list also holds the entries that the
    // other panes show.
    addSavedQueries(content);
}

void SavedFilters::addSavedQueries(ReportContent content)
{
    if (!m_savedQueries)
        return;
    for (int i = 0; i < m_savedQueries->size(); ++i) {
        if (m_savedQueries->at(i).contentType == content)
            addLinkFor(&(*m_savedQueries)[i]);
    }
}

void SavedFilters::addLinkFor(ReportQueryData *query)
{
    auto *row = new QuerLinkWidget(query, this);
    // the newest row on top
    ui->layout_lines->insertWidget(0, row);
    connect(row, &QuerLinkWidget::applyFilter, this, &SavedFilters::onApplyFilter);
    connect(row, &QuerLinkWidget::clicked, this, &SavedFilters::onRemoveFilter);
}

void SavedFilters::clearLinks()
{
    // Each row leaves the layout at once but is deleted through the event loop, so this can run
    // while a row's own signal is still being handled.
    for (QuerLinkWidget *row : links()) {
        ui->layout_lines->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

QList<QuerLinkWidget *> SavedFilters::links() const
{
    QList<QuerLinkWidget *> rows;
    // Spacers and other non-row layout items give no QuerLinkWidget and are skipped.
    for (int i = 0; i < ui->layout_lines->count(); ++i) {
        if (auto *row = qobject_cast<QuerLinkWidget *>(ui->layout_lines->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void SavedFilters::onApplyFilter(ReportQueryData *query)
{
    // The name is copied before the signal, so the field shows the row's name even if a receiver
    // changes the entry.
    const QString name = query->queryName;
    emit applyFilter(query);
    ui->lineEdit_curFilter->setText(name);
}

void SavedFilters::on_lineEdit_curFilter_textChanged(const QString &text)
{
    ui->toolButton_save->setEnabled(!text.isEmpty());
}

void SavedFilters::on_toolButton_save_clicked()
{
    // The button stays off until the name text changes again, so each click saves at most once;
    // the early return leaves it off as well.
    ui->toolButton_save->setEnabled(false);
    if (!parentWin || !m_savedQueries)
        return;
    ReportQueryData query = parentWin->latestQueryOf(m_content);
    query.queryName = ui->lineEdit_curFilter->text();
    // Saving "daily" twice keeps one entry: the second save overwrites that entry and its file in
    // place and adds no second row.
    for (int i = 0; i < m_savedQueries->size(); ++i) {
        if (m_savedQueries->at(i).queryName == query.queryName) {
            // the entry keeps its place: rows of any pane point at it
            (*m_savedQueries)[i] = query;
            parentWin->saveFilter(query);
            return;
        }
    }
    m_savedQueries->append(query);
    addLinkFor(&m_savedQueries->last());
    parentWin->saveFilter(query);
}

void SavedFilters::onRemoveFilter()
{
    auto *row = qobject_cast<QuerLinkWidget *>(sender());
    if (!row)
        return;
    // The entry is found through the row before the row is scheduled for deletion.
    ReportQueryData *query = row->link()->query();
    ui->layout_lines->removeWidget(row);
    row->hide();
    row->deleteLater();
    if (!m_savedQueries)
        return;
    // The row's own entry goes: a second entry of the same name (two files
    // holding one name) may have a row of its own that must not dangle.
    for (int i = 0; i < m_savedQueries->size(); ++i) {
        // Matched by address, not by name, so only this row's own entry is removed.
        if (&m_savedQueries->at(i) == query) {
            const QString name = query->queryName;
            if (parentWin)
                parentWin->deleteFilter(name);
            m_savedQueries->removeAt(i);
            return;
        }
    }
}
