#ifndef PAGEORDEREDITOR_H
#define PAGEORDEREDITOR_H

#include <QDialog>

class QListWidget;

namespace ProjectDeck {
class ZentriplexProject;
}

// The "Page Order" dialog over the project's page order text.
class PageOrderEditor : public QDialog
{
    Q_OBJECT
public:
    explicit PageOrderEditor(QWidget *parent = nullptr);

    // Not owned; may be null.
    void setProject(ProjectDeck::ZentriplexProject *project);

private:
    void refresh();

    ProjectDeck::ZentriplexProject *m_project = nullptr;
    QListWidget *m_list = nullptr;
};

#endif // PAGEORDEREDITOR_H
