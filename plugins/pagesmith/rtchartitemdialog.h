/*
 * Declares the chart-item settings dialog: a caller fills it through the setters and setTagList,
 * runs it, and reads the results back through the getters and getTagList. Each setting has a
 * member copy that both its setter and its widget's slot write, so the getters return the last
 * value from either side. The line rows are RTChartItemLine widgets kept in an EditableLineList,
 * each given the tag model passed to the constructor.
 */
#ifndef PAGESMITH_RTCHARTITEMDIALOG_H
#define PAGESMITH_RTCHARTITEMDIALOG_H

#include "datacontainers.h"
#include "editablelinelist.h"
#include "rtchartitemline.h"

#include <QColor>
#include <QDialog>
#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class QToolButton;

namespace pagesmith {

// The chart item's lines (tag, colour, style), its colours and the view
// settings the chart starts with.
class RTChartItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RTChartItemDialog(QStandardItemModel *model, QWidget *parent = nullptr);

    // Called once, on a fresh dialog.
    void setTagList(const QList<ChartLineData> &tags);
    // Every line's data in display order.
    QList<ChartLineData> getTagList();
    // Turns m_tagList into line rows, or one blank row when it is empty.
    void createLines();

    void setBgColor(const QColor &color);
    void setTxtColor(const QColor &color);
    QColor getBgColor() const { return m_bgColor; }
    QColor getTxtColor() const { return m_txtColor; }

    void setShowLegend(bool on);
    void setFollowLast(bool on);
    void setRescaleValueAxis(bool on);
    bool getShowLegend() const { return m_showLegend; }
    bool getFollowLast() const { return m_followLast; }
    bool getRescaleValueAxis() const { return m_rescaleValueAxis; }

    void setLastSeconds(int seconds);
    int getLastSeconds() const { return m_lastSeconds; }

    // Both 0 means the chart keeps no fixed value range.
    void setLimits(int lower, int upper);
    void setUpperLimit(int value);
    void setLowerLimit(int value);
    int getUpperLimit() const { return m_upperLimit; }
    int getLowerLimit() const { return m_lowerLimit; }

    const QList<RTChartItemLine *> &lines() const { return m_lines.lines(); }
    QDialogButtonBox *buttonBox() const { return m_buttons; }

public slots:
    // Inserts a fresh line after w and returns it; a line's newLine signal lands here too.
    RTChartItemLine *addNewLine(RTChartItemLine *w);
    void deleteLine(RTChartItemLine *line, bool all = false);

    void on_checkBox_legend_clicked(bool checked);
    void on_checkBox_followLast_clicked(bool checked);
    void on_checkBox_rescaleVal_clicked(bool checked);
    void on_spinBox_lastSeconds_valueChanged(int value);
    void on_spinBox_lowerLimit_valueChanged(int value);
    void on_spinBox_upperLimit_valueChanged(int value);
    void on_toolButton_bgColor_clicked();
    void on_toolButton_textColor_clicked();
    void on_groupBox_valueAxisLimit_clicked(bool checked);

private:
    // A colour the user picks for one of the swatches; invalid when cancelled.
    QColor chooseColor(const QColor &initial);
    void applyLimitState(bool on);

    // The rows in display order; getTagList and lines() read them.
    EditableLineList<RTChartItemLine> m_lines;
    // The copy from setTagList, rebuilt by every getTagList call.
    QList<ChartLineData> m_tagList;
    // Handed to each new RTChartItemLine.
    QStandardItemModel *m_model;

    QLabel *m_bgSwatch;
    QLabel *m_txtSwatch;
    QCheckBox *m_legend;
    QCheckBox *m_followLastBox;
    QCheckBox *m_rescale;
    QSpinBox *m_lastSecondsBox;
    QGroupBox *m_limitGroup;
    QSpinBox *m_lowerBox;
    QSpinBox *m_upperBox;
    QDialogButtonBox *m_buttons;

    // The values the getters return; both limits are 0 while the range group is off.
    QColor m_bgColor;
    QColor m_txtColor;
    bool m_showLegend = false;
    bool m_followLast = false;
    bool m_rescaleValueAxis = false;
    // Matches the spin box's starting value of 300.
    int m_lastSeconds = 300;
    int m_upperLimit = 0;
    int m_lowerLimit = 0;
};

} // namespace pagesmith

#endif
