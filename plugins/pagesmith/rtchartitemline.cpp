/*
 * Builds the row's widgets and keeps its colour and style in step with what they show. Edits stay
 * in the row until getTagData reads tag, style and colour together. The add and remove clicks and
 * an invalid tag only raise a signal or a flag for the chart dialog.
 */
#include "rtchartitemline.h"

#include "formwidgets.h"
#include "scheduleitemline.h"
#include "tagcombobox.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace pagesmith {

namespace {
// Room in the tag list for a name of this many characters.
constexpr int TagNameChars = 16;
} // namespace

// The picker shows column 1 of the shared tag model. Each button and the style list report only to
// the slots below, which either keep a value or emit a signal carrying this row.
RTChartItemLine::RTChartItemLine(QStandardItemModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    resize(221, 22);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_add = lineAddButton(this);
    m_remove = lineRemoveButton(this);
    m_combo = new TagComboBox(this);
    m_combo->setObjectName(QStringLiteral("widget_combo"));
    m_colorButton = new QToolButton(this);
    m_colorButton->setObjectName(QStringLiteral("toolButton_color"));
    m_colorButton->setStatusTip(tr("Line Color"));
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("comboBox"));
    m_style->setToolTip(tr("Style"));
    m_style->addItems({tr("Line"), tr("Step")});
    row->addWidget(m_add);
    row->addWidget(m_remove);
    row->addWidget(m_combo);
    row->addWidget(m_colorButton);
    row->addWidget(m_style);
    // Sized to contents, the list would measure every tag name of the project
    // before the dialog shows: 64,000 names take most of a second a line.
    if (auto *list = m_combo->findChild<QComboBox *>(QStringLiteral("comboBox_tagList"))) {
        // If the picker has no child of that name, the list keeps its own sizing. If it has one,
        // the list reserves width for TagNameChars characters plus an icon.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(TagNameChars);
    }
    // The model is set only after the size policy, so filling the list never runs the
    // content-based sizing.
    m_combo->setModel(model);
    m_combo->setModelColumn(1);

    // A tag the picker rejects marks the whole row invalid, and nothing here marks it valid again.
    connect(m_combo, &TagComboBox::iAmInvalid, this, &RTChartItemLine::setInvalid);
    connect(m_add, &QToolButton::clicked, this, &RTChartItemLine::on_toolButton_add_clicked);
    connect(m_remove, &QToolButton::clicked, this, &RTChartItemLine::on_toolButton_remove_clicked);
    connect(m_colorButton, &QToolButton::clicked, this, &RTChartItemLine::on_toolButton_color_clicked);
    connect(m_style, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RTChartItemLine::on_comboBox_currentIndexChanged);
}

void RTChartItemLine::setTagId(int id)
{
    m_combo->setCurrentTagId(id);
}

int RTChartItemLine::getTagId() const
{
    return m_combo->getCurrentTagId();
}

ChartLineData RTChartItemLine::getTagData() const
{
    ChartLineData data;
    data.tagId = m_combo->getCurrentTagId();
    data.lineStyle = m_style->currentIndex();
    // The colour goes out as #rrggbb text, for example #ff8000. The style is read from the list as
    // shown, not from m_lineStyle.
    data.lineColor = m_lineColor.name();
    return data;
}

void RTChartItemLine::setLineColor(const QColor &color)
{
    m_lineColor = color;
    showColorSwatch(m_colorButton, color);
}

void RTChartItemLine::setLineStyle(int style)
{
    // The style is stored first. If the shown index then changes, the list's signal reaches
    // on_comboBox_currentIndexChanged at once, and that slot overwrites m_lineStyle with the shown
    // index.
    m_lineStyle = style;
    // a style the list does not have shows none
    m_style->setCurrentIndex(style >= 0 && style < m_style->count() ? style : -1);
}

void RTChartItemLine::on_comboBox_currentIndexChanged(int index)
{
    m_lineStyle = index;
}

void RTChartItemLine::on_toolButton_color_clicked()
{
    // getColor runs a modal loop in which the row may be deleted, and the guard then drops the
    // result. A cancelled dialog returns an invalid colour, which is ignored as well.
    const QPointer<RTChartItemLine> self(this);
    const QColor color = QColorDialog::getColor(m_lineColor, this, QString());
    if (self && color.isValid())
        setLineColor(color);
}

void RTChartItemLine::on_toolButton_add_clicked()
{
    // The row only asks for a new row; it creates none itself.
    emit newLine(this);
}

void RTChartItemLine::on_toolButton_remove_clicked()
{
    // The row asks to be removed and does not delete itself here.
    emit deleteMe(this);
}

void RTChartItemLine::setInvalid()
{
    m_valid = false;
}

} // namespace pagesmith
