/*
 * Builds the chart-settings dialog in code and keeps each setting in a member that the getters
 * return. Setters write the member and the widget together, and the slots connected in the
 * constructor keep the member current as the user edits, so the getters never read widgets. Chart
 * lines live in m_lines: setTagList copies the list and createLines turns each entry into an
 * RTChartItemLine, while getTagList rebuilds the list from whatever lines are shown. The
 * value-range group ties its check state to whether a limit is non-zero and zeroes both limits
 * while it is off.
 */
#include "rtchartitemdialog.h"

#include "formwidgets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>

namespace pagesmith {

namespace {

// Shared bound for both limit boxes, from -999999999 to 999999999; the box clamps a number set
// beyond it.
constexpr int LimitRange = 999999999;

QSpinBox *limitBox(QWidget *parent, const char *name)
{
    return plainSpinBox(parent, name, -LimitRange, LimitRange);
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    return named(new QLabel(text, parent), name);
}

// The line a new line or an empty list starts with.
void initNewLine(RTChartItemLine *line)
{
    line->setTagId(-1);
    line->setLineColor(QColor(Qt::red));
    line->setLineStyle(0);
}

} // namespace

RTChartItemDialog::RTChartItemDialog(QStandardItemModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    resize(386, 394);
    setWindowTitle(tr("Select Chart Tags"));
    auto *grid = new QGridLayout(this);

    m_bgSwatch = label(this, "label_bgcolor", QString());
    m_txtSwatch = label(this, "label_textcolor", QString());
    auto *bgButton = named(new QToolButton(this), "toolButton_bgColor");
    bgButton->setText(QStringLiteral("..."));
    auto *txtButton = named(new QToolButton(this), "toolButton_textColor");
    txtButton->setText(QStringLiteral("..."));
    grid->addWidget(label(this, "label_2", tr("Chart Background Color :")), 0, 0);
    grid->addWidget(m_bgSwatch, 0, 1);
    grid->addWidget(bgButton, 0, 2);
    grid->addWidget(label(this, "label_3", tr("Chart Text Color :")), 1, 0);
    grid->addWidget(m_txtSwatch, 1, 1);
    grid->addWidget(txtButton, 1, 2);

    auto *defaults = named(new QGroupBox(tr("Default Values"), this), "groupBox");
    auto *inner = new QGridLayout(defaults);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    m_legend = named(new QCheckBox(tr("Show Legend"), defaults), "checkBox_legend");
    m_followLastBox = named(new QCheckBox(tr("Follow Last Value"), defaults), "checkBox_followLast");
    m_rescale = named(new QCheckBox(tr("Rescale Value Axis"), defaults), "checkBox_rescaleVal");
    m_lastSecondsBox = named(new QSpinBox(defaults), "spinBox_lastSeconds");
    // The shown period runs from 10 to 36000000 seconds; 300 matches the default of m_lastSeconds,
    // so box and member agree before any setter runs.
    m_lastSecondsBox->setRange(10, 36000000);
    m_lastSecondsBox->setValue(300);
    m_lastSecondsBox->setSuffix(tr(" seconds"));
    m_limitGroup = named(new QGroupBox(tr("Limit Value Range Between"), defaults), "groupBox_valueAxisLimit");
    m_limitGroup->setCheckable(true);
    auto *limits = new QGridLayout(m_limitGroup);
    m_lowerBox = limitBox(m_limitGroup, "spinBox_lowerLimit");
    m_upperBox = limitBox(m_limitGroup, "spinBox_upperLimit");
    limits->addWidget(m_lowerBox, 0, 0);
    limits->addWidget(m_upperBox, 0, 1);
    // no fixed range until the caller gives one
    m_limitGroup->setChecked(false);
    // setChecked does not emit clicked, and nothing is connected yet, so the boxes are disabled by
    // hand here.
    applyLimitState(false);
    inner->addWidget(m_legend, 0, 0);
    inner->addWidget(m_followLastBox, 0, 1);
    inner->addWidget(m_rescale, 1, 0);
    inner->addWidget(label(defaults, "label", tr("Show Last")), 2, 0);
    inner->addWidget(m_lastSecondsBox, 2, 1);
    inner->addWidget(m_limitGroup, 3, 0, 1, 2);
    grid->addWidget(defaults, 2, 0, 1, 3);

    auto *area = new QScrollArea(this);
    m_lines.build(area, 2);
    grid->addWidget(area, 3, 0, 1, 4);
    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                      "buttonBox");
    grid->addWidget(m_buttons, 4, 2);

    // All connections come after the widgets got their starting values, so none of those values
    // runs a slot.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(bgButton, &QToolButton::clicked, this, &RTChartItemDialog::on_toolButton_bgColor_clicked);
    connect(txtButton, &QToolButton::clicked, this, &RTChartItemDialog::on_toolButton_textColor_clicked);
    connect(m_legend, &QCheckBox::clicked, this, &RTChartItemDialog::on_checkBox_legend_clicked);
    connect(m_followLastBox, &QCheckBox::clicked, this, &RTChartItemDialog::on_checkBox_followLast_clicked);
    connect(m_rescale, &QCheckBox::clicked, this, &RTChartItemDialog::on_checkBox_rescaleVal_clicked);
    // valueChanged is overloaded in Qt 5 (int and QString), so the int form is picked explicitly.
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(m_lastSecondsBox, valueChanged, this, &RTChartItemDialog::on_spinBox_lastSeconds_valueChanged);
    connect(m_lowerBox, valueChanged, this, &RTChartItemDialog::on_spinBox_lowerLimit_valueChanged);
    connect(m_upperBox, valueChanged, this, &RTChartItemDialog::on_spinBox_upperLimit_valueChanged);
    connect(m_limitGroup, &QGroupBox::clicked, this, &RTChartItemDialog::on_groupBox_valueAxisLimit_clicked);
}

void RTChartItemDialog::setTagList(const QList<ChartLineData> &tags)
{
    // The copy stays in m_tagList until getTagList replaces it.
    m_tagList = tags;
    createLines();
}

QList<ChartLineData> RTChartItemDialog::getTagList()
{
    // The cached list is thrown away and rebuilt from the lines in display order, so lines added
    // or deleted in the dialog are counted.
    m_tagList.clear();
    for (RTChartItemLine *line : m_lines.lines())
        m_tagList.append(line->getTagData());
    return m_tagList;
}

RTChartItemLine *RTChartItemDialog::addNewLine(RTChartItemLine *w)
{
    // Every line gets the dialog's tag model and the starting values from initNewLine before it is
    // inserted after w.
    auto *line = new RTChartItemLine(m_model);
    initNewLine(line);
    m_lines.insertAfter(w, line);
    // deleteMe carries only the line, so the lambda calls deleteLine with all left false; newLine
    // routes back to addNewLine, so a line can add another.
    connect(line, &RTChartItemLine::deleteMe, this, [this](RTChartItemLine *l) { deleteLine(l); });
    connect(line, &RTChartItemLine::newLine, this, &RTChartItemDialog::addNewLine);
    // Returned so createLines can place each line after the one before it.
    return line;
}

void RTChartItemDialog::deleteLine(RTChartItemLine *line, bool all)
{
    m_lines.remove(line, all);
}

void RTChartItemDialog::createLines()
{
    // An empty tag list still gets one starting line, so the user always has a row to fill.
    if (m_tagList.isEmpty()) {
        addNewLine(nullptr);
        return;
    }
    // Each entry goes after the line made for the previous one, so the rows keep the order of
    // m_tagList.
    RTChartItemLine *previous = nullptr;
    for (const ChartLineData &entry : qAsConst(m_tagList)) {
        previous = addNewLine(previous);
        previous->setTagId(entry.tagId);
        // These setters replace the starting values initNewLine gave with the entry's own.
        previous->setLineColor(QColor(entry.lineColor));
        previous->setLineStyle(entry.lineStyle);
    }
}

void RTChartItemDialog::setBgColor(const QColor &color)
{
    m_bgColor = color;
    // The swatch shows the colour getBgColor will return.
    showColorSwatch(m_bgSwatch, color);
}

void RTChartItemDialog::setTxtColor(const QColor &color)
{
    m_txtColor = color;
    showColorSwatch(m_txtSwatch, color);
}

void RTChartItemDialog::setShowLegend(bool on)
{
    m_showLegend = on;
    // setChecked does not emit clicked, so the member is written here as well as in the slot.
    m_legend->setChecked(on);
}

void RTChartItemDialog::setFollowLast(bool on)
{
    m_followLast = on;
    m_followLastBox->setChecked(on);
}

void RTChartItemDialog::setRescaleValueAxis(bool on)
{
    m_rescaleValueAxis = on;
    m_rescale->setChecked(on);
}

void RTChartItemDialog::setLastSeconds(int seconds)
{
    m_lastSeconds = seconds;
    // Example: with the box at 10, setLastSeconds(5) leaves the box at 10 and sends no
    // valueChanged, so only the read below brings m_lastSeconds back to 10.
    m_lastSecondsBox->setValue(seconds);
    // a value the box clamped comes back as shown, also when the box already showed it
    m_lastSeconds = m_lastSecondsBox->value();
}

void RTChartItemDialog::setLimits(int lower, int upper)
{
    // Each setValue also runs the matching valueChanged slot when the shown number changes,
    // writing the same member again.
    m_upperLimit = upper;
    m_upperBox->setValue(upper);
    m_lowerLimit = lower;
    m_lowerBox->setValue(lower);
    // Example: setLimits(0, 50) checks the group and keeps 0 and 50; setLimits(0, 0) unchecks it,
    // disables both boxes and leaves both members 0.
    const bool on = lower != 0 || upper != 0;
    m_limitGroup->setChecked(on);
    applyLimitState(on);
}

void RTChartItemDialog::setUpperLimit(int value)
{
    m_upperLimit = value;
    m_upperBox->setValue(value);
    // The group follows this value alone: with the lower limit at 20, setUpperLimit(0) turns the
    // range off and zeroes both members, while the lower box still shows 20.
    m_limitGroup->setChecked(value != 0);
    applyLimitState(value != 0);
}

void RTChartItemDialog::setLowerLimit(int value)
{
    m_lowerLimit = value;
    m_lowerBox->setValue(value);
    m_limitGroup->setChecked(value != 0);
    applyLimitState(value != 0);
}

void RTChartItemDialog::applyLimitState(bool on)
{
    // Turning the range on reads nothing back from the boxes; the members change again only when a
    // box's value changes.
    m_lowerBox->setEnabled(on);
    m_upperBox->setEnabled(on);
    // switched off, the chart keeps no range although the boxes keep their numbers
    if (!on) {
        m_upperLimit = 0;
        m_lowerLimit = 0;
    }
}

void RTChartItemDialog::on_groupBox_valueAxisLimit_clicked(bool checked)
{
    // clicked comes only from the user, so setLimits and the single-limit setters call
    // applyLimitState themselves.
    applyLimitState(checked);
}

void RTChartItemDialog::on_checkBox_legend_clicked(bool checked)
{
    m_showLegend = checked;
}

void RTChartItemDialog::on_checkBox_followLast_clicked(bool checked)
{
    m_followLast = checked;
}

void RTChartItemDialog::on_checkBox_rescaleVal_clicked(bool checked)
{
    m_rescaleValueAxis = checked;
}

void RTChartItemDialog::on_spinBox_lastSeconds_valueChanged(int value)
{
    m_lastSeconds = value;
}

void RTChartItemDialog::on_spinBox_lowerLimit_valueChanged(int value)
{
    m_lowerLimit = value;
}

void RTChartItemDialog::on_spinBox_upperLimit_valueChanged(int value)
{
    m_upperLimit = value;
}

QColor RTChartItemDialog::chooseColor(const QColor &initial)
{
    return QColorDialog::getColor(initial, this, QString());
}

void RTChartItemDialog::on_toolButton_bgColor_clicked()
{
    const QColor color = chooseColor(m_bgColor);
    // A cancelled pick returns an invalid colour, so the previous colour and swatch stay.
    if (color.isValid())
        setBgColor(color);
}

void RTChartItemDialog::on_toolButton_textColor_clicked()
{
    const QColor color = chooseColor(m_txtColor);
    if (color.isValid())
        setTxtColor(color);
}

} // namespace pagesmith
