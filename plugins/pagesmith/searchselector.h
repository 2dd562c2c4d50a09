#ifndef SEARCHSELECTOR_H
#define SEARCHSELECTOR_H

#include <QDialog>
#include <QModelIndex>

#include <memory>

class NameFilterModel;
class QAbstractItemModel;
class QLineEdit;
class QListView;
class QPushButton;

// The search dialogs of the pickers: a filter line over a list of names; a
// double click chooses a row of the source model and accepts. The filter text
// and the last choice stay from one opening to the next.
class SearchSelector : public QDialog
{
    Q_OBJECT
public:
    // The chosen index: a row of the source model; invalid until a choice.
    QModelIndex chosenIndex() const { return m_chosen; }
    NameFilterModel *filterModel() const { return m_filter.get(); }

    // Puts the text into the filter line, which filters the list.
    void setCurrentText(const QString &text);

public slots:
    void on_lineEdit_textChanged(const QString &text);
    void itemDoubleClicked(const QModelIndex &index);
    void on_pushButton_cancel_clicked();

protected:
    struct Form
    {
        QSize size;
        QString title;
        QString placeholder;
        QString listName;
        bool zeroMargins;
    };
    explicit SearchSelector(const Form &form, QWidget *parent);
    ~SearchSelector() override;

    // A fresh filter over the source replaces the one before, showing the names
    // of `nameColumn`.
    void showFiltered(std::unique_ptr<NameFilterModel> filter, QAbstractItemModel *source, int nameColumn);

    QLineEdit *lineEdit;
    QListView *listView;
    QPushButton *pushButton_cancel;

private:
    std::unique_ptr<NameFilterModel> m_filter;
    QModelIndex m_chosen;
};

#endif // SEARCHSELECTOR_H
