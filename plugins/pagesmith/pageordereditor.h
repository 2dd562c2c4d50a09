#ifndef PAGEORDEREDITOR_H
#define PAGEORDEREDITOR_H

#include <QDialog>
#include <QList>
#include <QPointer>

#include "zentriplexproject.h" // QPointer needs the whole class

#include "pageorderdata.h"

class QListWidget;
class QPushButton;

// The "Page Order" dialog: the project's page order text as one row per page
// id, moved up and down, written back into the page tree and the project file.
class PageOrderEditor : public QDialog
{
    Q_OBJECT
public:
    explicit PageOrderEditor(QWidget *parent = nullptr);

    // Not owned; may be null. The list follows on the next updateList().
    void setProject(ProjectDeck::ZentriplexProject *project);
    ProjectDeck::ZentriplexProject *project() const { return m_project; }
    QListWidget *pageList() const { return m_list; }

    // Refills the rows from the project's page tree.
    void updateList();
    QList<PageOrderData> pageOrder() const { return m_order; }

    // Ids padded to three digits, joined by "-"; an empty list gives "".
    static QString orderText(const QList<PageOrderData> &order);
    // Split at "-" with empty parts kept (each reads as 0, as does a part that
    // is no number); an empty text is an empty list.
    static QList<PageOrderData> parseOrderText(const QString &text);

private slots:
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_buttonBox_accepted();

private:
    void moveCurrentRow(int step);

    QPointer<ProjectDeck::ZentriplexProject> m_project;
    QList<PageOrderData> m_order;
    QString m_orderText;
    QListWidget *m_list = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};

#endif // PAGEORDEREDITOR_H
