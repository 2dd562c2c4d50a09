/*
 * Declares a row widget whose tag, colour and style are read back together through getTagData. Its
 * add and remove buttons only emit newLine or deleteMe with the row itself, and the receiver
 * decides what happens.
 */
#ifndef PAGESMITH_RTCHARTITEMLINE_H
#define PAGESMITH_RTCHARTITEMLINE_H

#include "datacontainers.h"

#include <QColor>
#include <QWidget>

class QComboBox;
class QStandardItemModel;
class QToolButton;
class TagComboBox;

namespace pagesmith {

// One line of the chart dialog: add, remove, the tag, its colour and style.
class RTChartItemLine : public QWidget
{
    Q_OBJECT
public:
    // Column 1 of the model supplies the tag names shown in the picker.
    explicit RTChartItemLine(QStandardItemModel *model, QWidget *parent = nullptr);

    void setTagId(int id);
    int getTagId() const;
    ChartLineData getTagData() const;

    void setLineColor(const QColor &color);
    QColor getLineColor() const { return m_lineColor; }
    void setLineStyle(int style);
    int getLineStyle() const { return m_lineStyle; }

    // Becomes false once the picker reports an invalid tag, and is never reset.
    bool valid() const { return m_valid; }
    TagComboBox *picker() const { return m_combo; }

signals:
    void newLine(RTChartItemLine *line);
    void deleteMe(RTChartItemLine *line);

public slots:
    void on_toolButton_add_clicked();
    void on_toolButton_remove_clicked();
    void on_toolButton_color_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void setInvalid();

private:
    QToolButton *m_add;
    QToolButton *m_remove;
    TagComboBox *m_combo;
    QToolButton *m_colorButton;
    QComboBox *m_style;
    QStandardItemModel *m_model;
    bool m_valid = true;
    QColor m_lineColor;
    // Holds the last index kept by setLineStyle or by the style list.
    int m_lineStyle = 0;
};

} // namespace pagesmith

#endif
