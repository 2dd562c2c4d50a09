/*
 * Builds its form by hand, fills it from an item's record in setData and hands back the edited
 * record from data(). Each change of query type, unit, time factor or refresh period runs
 * updateHint, which rewrites the sentence above the form and turns the interval controls on or
 * off. Background colour is kept in two places: m_color holds the last real colour shown in the
 * swatch, while m_data.bgColor holds what data() will return, that colour's name or "-1" while
 * Transparent is checked. Call setData before showing the dialog, so that fields the form does not
 * show pass through unchanged.
 */
#include "dbquerytextitemdialog.h"

#include "formwidgets.h"
#include "tagselectbox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pagesmith {

namespace {

// True for query types 1, 4 and 6; updateHint locks the time factor at 1 for these.
bool isDifference(int type)
{
    return type == DbQueryTextItemDialog::DifferencesLast || type == DbQueryTextItemDialog::DifferencesPrevious
           || type == DbQueryTextItemDialog::DifferencesCurrent;
}

} // namespace

// The grid has four columns: captions span columns 0 and 1, controls fill 2 and 3. The change
// signals are connected only at the end, so filling the combo boxes here does not run updateHint
// and the fixed hint text stays.
DbQueryTextItemDialog::DbQueryTextItemDialog(QStandardItemModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    resize(468, 402);
    setWindowTitle(tr("Database Query Text Item"));
    auto *outer = new QVBoxLayout(this);
    auto *panel = named(new QWidget(this), "widget_filterSettings");
    panel->setMinimumHeight(50);
    auto *grid = new QGridLayout(panel);

    m_hint = named(new QLabel(panel), "label_hint");
    QFont hintFont = m_hint->font();
    hintFont.setPointSize(9);
    m_hint->setFont(hintFont);
    m_tag = named(new TagSelectBox(panel), "combo_tagselect");
    m_type = named(new QComboBox(panel), "comboBox_reportType");
    // The item order must match the ReportType values, because the index itself is stored as
    // reportType; reordering would change the meaning of saved pages.
    m_type->addItems({tr("Averages for last ..."), tr("Differences within last ..."), tr("Latest change time"),
                      tr("Averages for previous ..."), tr("Differences within previous ..."),
                      tr("Averages for the current ..."), tr("Differences within current ...")});
    m_intervalLabel = named(new QLabel(tr("Time Interval"), panel), "label_tinterval");
    // The minimum also sets the starting value, since a spin box clamps its initial 0 up to 1.
    m_factor = plainSpinBox(panel, "spinBox_timeFactor", 1, 999999);
    m_unit = named(new QComboBox(panel), "comboBox_reportUnit");
    // Likewise the unit index is stored as reportUnit: 0 for Minutes up to 5 for Years.
    m_unit->addItems({tr("Minutes"), tr("Hours"), tr("Days"), tr("Weeks"), tr("Months"), tr("Years")});
    m_update = plainSpinBox(panel, "spinBox_update", 1, 36000);
    m_lofx = plainSpinBox(panel, "spinBox_lofx", 0, 5000);
    m_lofy = plainSpinBox(panel, "spinBox_lofy", 0, 5000);
    m_style = named(new QLineEdit(panel), "lineEdit_style");
    m_label = named(new QLineEdit(panel), "lineEdit_labeltext");

    auto *background = named(new QGroupBox(tr("Background Color"), panel), "groupBox");
    background->setMinimumHeight(85);
    background->setMaximumWidth(500);
    auto *bgGrid = new QGridLayout(background);
    m_selectColor = named(new QPushButton(tr("Select Color"), background), "selectBgColor");
    m_selectColor->setMinimumSize(142, 22);
    m_swatch = named(new QLabel(background), "colorLabel");
    m_swatch->setMinimumWidth(70);
    m_transparent = named(new QCheckBox(tr("Transparent"), background), "checkBox_transparent");
    bgGrid->addWidget(m_selectColor, 0, 0);
    // The swatch spans both rows, beside the button and the check box.
    bgGrid->addWidget(m_swatch, 0, 1, 2, 1);
    bgGrid->addWidget(m_transparent, 1, 0);

    grid->addWidget(m_hint, 0, 0, 1, 4);
    grid->addWidget(named(new QLabel(tr("Tag"), panel), "label"), 1, 0, 1, 2);
    grid->addWidget(m_tag, 1, 2, 1, 2);
    grid->addWidget(named(new QLabel(tr("Query Type:"), panel), "label_10"), 2, 0, 1, 2);
    grid->addWidget(m_type, 2, 2, 1, 2);
    grid->addWidget(m_intervalLabel, 3, 0, 1, 2);
    grid->addWidget(m_factor, 3, 2);
    grid->addWidget(m_unit, 3, 3);
    grid->addWidget(named(new QLabel(tr("Refresh Every"), panel), "label_4"), 4, 0, 1, 2);
    grid->addWidget(m_update, 4, 2);
    grid->addWidget(named(new QLabel(tr("Minutes"), panel), "label_5"), 4, 3);
    grid->addWidget(named(new QLabel(tr("Lof X , Lof Y"), panel), "label_6"), 5, 0, 1, 2);
    grid->addWidget(m_lofx, 5, 2);
    grid->addWidget(m_lofy, 5, 3);
    grid->addWidget(named(new QLabel(tr("Label Stylesheet"), panel), "label_3"), 6, 0, 1, 2);
    grid->addWidget(m_style, 6, 2, 1, 2);
    grid->addWidget(named(new QLabel(tr("Label Text"), panel), "label_2"), 7, 0, 1, 2);
    grid->addWidget(m_label, 7, 2, 1, 2);
    grid->addWidget(background, 8, 0, 1, 4);
    // Row 9 takes the spare height, so the form stays at the top when the dialog grows.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 1);

    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                      "buttonBox");
    outer->addWidget(panel);
    outer->addWidget(m_buttons);

    // The tag box lists the tags of this model; the dialog only keeps the pointer.
    m_tag->setModel(model);
    // the example for the initial controls, until one of them changes
    m_hint->setText(tr("Calculate the %1 of last %2 %3  for the\nselected tag and refresh it every %4 minutes")
                        .arg(tr("\"Averages\""), tr("\"1\""), tr("\"Minutes\""), tr("\"10\"")));

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both signals are overloaded in Qt 5, so the int overloads are chosen explicitly for the
    // pointer-to-member connects.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(m_type, indexChanged, this, &DbQueryTextItemDialog::on_comboBox_reportType_currentIndexChanged);
    connect(m_unit, indexChanged, this, &DbQueryTextItemDialog::on_comboBox_reportUnit_currentIndexChanged);
    connect(m_factor, valueChanged, this, &DbQueryTextItemDialog::on_spinBox_timeFactor_valueChanged);
    connect(m_update, valueChanged, this, &DbQueryTextItemDialog::on_spinBox_update_valueChanged);
    connect(m_selectColor, &QPushButton::clicked, this, &DbQueryTextItemDialog::on_selectBgColor_clicked);
    connect(m_transparent, &QCheckBox::clicked, this, &DbQueryTextItemDialog::on_checkBox_transparent_clicked);
}

void DbQueryTextItemDialog::setData(const DbQueryTextItemLoadData_t &record)
{
    // Setting each control below emits its change signal whenever the value differs, so updateHint
    // runs while the record loads and keeps the hint in step.
    m_data = record;
    m_data.rootData = nullptr;

    m_type->setCurrentIndex(record.reportType);
    m_unit->setCurrentIndex(record.reportUnit);
    m_factor->setValue(record.timeFactor);
    m_update->setValue(record.updateInterval);
    m_label->setText(record.labelText);
    m_tag->setCurrentTagId(record.reportTag);
    m_style->setText(record.labelStyleSheet);

    // A bgColor that QColor cannot parse, such as the "-1" the Transparent box writes, gives an
    // invalid colour. The dialog then shows Transparent checked and the colour button disabled.
    m_color = QColor(record.bgColor);
    m_transparent->setChecked(!m_color.isValid());
    m_selectColor->setEnabled(m_color.isValid());
    m_lofx->setValue(record.lofx);
    m_lofy->setValue(record.lofy);
    // With no valid colour the swatch is left as it was.
    if (m_color.isValid())
        showSwatch();
}

DbQueryTextItemLoadData_t DbQueryTextItemDialog::data() const
{
    // Starting from m_data carries bgColor as the colour slots left it, and every field the form
    // does not edit.
    DbQueryTextItemLoadData_t out = m_data;
    // Cleared again so the returned record never carries a placement pointer.
    out.rootData = nullptr;
    out.lofx = m_lofx->value();
    out.lofy = m_lofy->value();
    out.labelStyleSheet = m_style->text();
    out.labelText = m_label->text();
    out.updateInterval = m_update->value();
    out.timeFactor = m_factor->value();
    out.reportUnit = m_unit->currentIndex();
    out.reportType = m_type->currentIndex();
    out.reportTag = m_tag->getCurrentTagId();
    return out;
}

// Builds the hint from the controls' displayed texts. For example, type "Averages for last ...",
// factor 3, unit Hours and refresh 10 give "Calculate the Averages for last ... of last 3 Hours
// …".
void DbQueryTextItemDialog::updateHint()
{
    const int type = m_type->currentIndex();
    m_data.reportType = type;
    // The latest change time has no time window, so the interval caption, unit and factor are
    // disabled.
    const bool latest = type == LatestChange;
    if (latest) {
        m_hint->setText(tr("Get the latest change time for the selected \ntag and refresh it every %1 minutes")
                            .arg(m_update->text()));
    } else {
        m_hint->setText(tr("Calculate the %1 of last %2 %3  for the\nselected tag and refresh it every %4 minutes")
                            .arg(m_type->currentText(), m_factor->text(), m_unit->currentText(), m_update->text()));
    }
    m_intervalLabel->setEnabled(!latest);
    m_unit->setEnabled(!latest);
    m_factor->setEnabled(!latest);
    // a difference is always over one period
    if (isDifference(type)) {
        m_factor->setEnabled(false);
        // If the factor was not already 1, setValue emits valueChanged, so updateHint runs once
        // more and writes the hint with 1. That nested setValue(1) changes nothing and emits
        // nothing, which ends the recursion.
        m_factor->setValue(1);
    }
}

// The index or value passed in is ignored; updateHint reads every control itself. The same holds
// for the three slots below.
void DbQueryTextItemDialog::on_comboBox_reportType_currentIndexChanged(int)
{
    updateHint();
}

void DbQueryTextItemDialog::on_comboBox_reportUnit_currentIndexChanged(int)
{
    updateHint();
}

void DbQueryTextItemDialog::on_spinBox_timeFactor_valueChanged(int)
{
    updateHint();
}

void DbQueryTextItemDialog::on_spinBox_update_valueChanged(int)
{
    updateHint();
}

void DbQueryTextItemDialog::on_selectBgColor_clicked()
{
    // The picker starts from the stored colour. If the user cancels, it returns an invalid colour
    // and nothing changes.
    const QColor color = QColorDialog::getColor(QColor(m_data.bgColor), this, QString());
    if (!color.isValid())
        return;
    m_color = color;
    showSwatch();
    // name() gives the #rrggbb form, so any alpha is dropped from the stored value.
    m_data.bgColor = color.name();
}

void DbQueryTextItemDialog::on_checkBox_transparent_clicked(bool checked)
{
    // Unchecking restores m_color, so a colour chosen before the box was ticked comes back. The
    // swatch is left as it is either way.
    m_data.bgColor = checked ? QStringLiteral("-1") : m_color.name();
    m_selectColor->setEnabled(!checked);
}

void DbQueryTextItemDialog::showSwatch()
{
    // Shows the colour's name on a background of that colour.
    showColorSwatch(m_swatch, m_color);
}

} // namespace pagesmith
