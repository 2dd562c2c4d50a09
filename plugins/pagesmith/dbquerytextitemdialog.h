#ifndef PAGESMITH_DBQUERYTEXTITEMDIALOG_H
#define PAGESMITH_DBQUERYTEXTITEMDIALOG_H

#include "datacontainers.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class TagSelectBox;

namespace pagesmith {

// The database value label's query, refresh period, label and background,
// with a sentence that says what the label will show.
class DbQueryTextItemDialog : public QDialog
{
    Q_OBJECT
public:
    // Query types: the stored reportType is the index.
    enum ReportType {
        AveragesLast = 0,
        DifferencesLast = 1,
        LatestChange = 2,
        AveragesPrevious = 3,
        DifferencesPrevious = 4,
        AveragesCurrent = 5,
        DifferencesCurrent = 6
    };

    explicit DbQueryTextItemDialog(QStandardItemModel *model, QWidget *parent = nullptr);

    void setData(const DbQueryTextItemLoadData_t &record);
    // The edited fields from the controls, the rest as setData gave them; no root data.
    DbQueryTextItemLoadData_t data() const;

    QDialogButtonBox *buttonBox() const { return m_buttons; }

public slots:
    void updateHint();
    void on_comboBox_reportType_currentIndexChanged(int index);
    void on_comboBox_reportUnit_currentIndexChanged(int index);
    void on_spinBox_timeFactor_valueChanged(int value);
    void on_spinBox_update_valueChanged(int value);
    void on_selectBgColor_clicked();
    void on_checkBox_transparent_clicked(bool checked);

private:
    void showSwatch();

    DbQueryTextItemLoadData_t m_data;
    QStandardItemModel *m_model;
    QColor m_color;

    QLabel *m_hint;
    TagSelectBox *m_tag;
    QComboBox *m_type;
    QLabel *m_intervalLabel;
    QSpinBox *m_factor;
    QComboBox *m_unit;
    QSpinBox *m_update;
    QSpinBox *m_lofx;
    QSpinBox *m_lofy;
    QLineEdit *m_style;
    QLineEdit *m_label;
    QPushButton *m_selectColor;
    QLabel *m_swatch;
    QCheckBox *m_transparent;
    QDialogButtonBox *m_buttons;
};

} // namespace pagesmith

#endif
