/*
 * Ui_ScadaSidebar holds the pane's layout, label, filter line edit and tree as pointers that stay
 * null until setupUi builds them on a widget; ScadaSidebar keeps one such form and hands out its
 * tree and filter line.
 */
#ifndef SCADASIDEBAR_H
#define SCADASIDEBAR_H

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace Core {
class IEditor;
}

class Ui_ScadaSidebar
{
public:
    void setupUi(QWidget *ScadaSidebar);
    void retranslateUi(QWidget *ScadaSidebar);

    // None of these may be used before setupUi has run.
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *FilterLineEdit = nullptr;
    QTreeWidget *treeWidget = nullptr;
};

// The "Scada Components" pane: the project's components by category under a
// filter line.
class ScadaSidebar : public QWidget
{
    Q_OBJECT
public:
    explicit ScadaSidebar(QWidget *parent);
    ~ScadaSidebar() override;

    QTreeWidget *getTreeWidget();
    bool isFirstRun() const { return firstRun; }
    Core::IEditor *currentEditor() const;
    QLineEdit *filterLineEdit() const { return ui->FilterLineEdit; }

    static void getInstance();
    static ScadaSidebar *mInstance;

public slots:
    void filterLineTextChanged(QString text);

private:
    Ui_ScadaSidebar *ui;
    bool firstRun = true;
};

#endif
