#ifndef PAGESMITH_SCHEDULERTAGCOMBOBOX_H
#define PAGESMITH_SCHEDULERTAGCOMBOBOX_H

#include "schedulertagselector.h"

#include <QWidget>

class QComboBox;
class QStandardItemModel;
class QToolButton;

namespace pagesmith {

class ScheduleTagFilterModel;

// A tag picker that offers scheduler tags only, with a search button.
class SchedulerTagComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit SchedulerTagComboBox(QWidget *parent = nullptr);

    // The flat tag model; not owned.
    void setModel(QStandardItemModel *model);
    void setModelColumn(int column);
    void setCurrentIndex(int row);
    int currentIndex() const;
    QString currentText() const;

    // The current tag's id; -1 without one.
    int getCurrentTagId() const;
    // Selects the tag; a tag that is no scheduler tag emits iAmInvalid() and
    // leaves the selection, an unknown id changes nothing.
    void setCurrentTagId(int id);

    QComboBox *comboBox() const { return m_combo; }
    QToolButton *searchButton() const { return m_search; }
    SchedulerTagSelector *selector() { return &m_selector; }

signals:
    void currentIndexChanged(int index);
    void iAmInvalid();

public slots:
    void on_toolButton_tagSearch_clicked();

private:
    QToolButton *m_search;
    QComboBox *m_combo;
    ScheduleTagFilterModel *m_filter = nullptr;
    QStandardItemModel *m_model = nullptr;
    SchedulerTagSelector m_selector;
};

} // namespace pagesmith

#endif
