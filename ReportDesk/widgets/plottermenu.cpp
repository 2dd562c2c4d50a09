/*
 * Wraps a designer form as a pop-up dialog. Its buttons, legend box and span spin box are
 * forwarded as the class's own signals, and setters preset the legend box and the span without the
 * caller touching the form.
 */
#include "plottermenu.h"

#include "ui_plottermenu.h"

#include <QSpinBox>

PlotterMenu::PlotterMenu(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PlotterMenu)
{
    ui->setupUi(this);
    // As a pop-up it closes when the user clicks outside it.
    setWindowFlags(Qt::Popup);
    connect(ui->pushButton_print, &QPushButton::clicked, this, &PlotterMenu::printClicked);
    connect(ui->checkBox_legend, &QCheckBox::clicked, this, &PlotterMenu::showLegendClicked);
    connect(ui->pushButton_resValAxis, &QPushButton::clicked, this, &PlotterMenu::rescaleClicked);
    connect(ui->pushButton_flv, &QPushButton::clicked, this, &PlotterMenu::followClicked);
    connect(ui->spinBox_latestSecond, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &PlotterMenu::latestSecondChanged);
}

PlotterMenu::~PlotterMenu() = default;

void PlotterMenu::setLatestSecond(int seconds)
{
    ui->spinBox_latestSecond->setValue(seconds);
}

// Any nonzero value ticks the box.
void PlotterMenu::setShowLegend(int show)
{
    ui->checkBox_legend->setChecked(show != 0);
}

void PlotterMenu::on_pushButton_clicked()
{
    reject();
    close();
}
