#ifndef PLOTTERMENU_H
#define PLOTTERMENU_H

#include <QDialog>

#include <memory>

namespace Ui {
class PlotterMenu;
}

// The trend chart's small settings pop-up: print, legend, value-axis
// rescaling, following the latest values and the span it shows.
class PlotterMenu : public QDialog {
    Q_OBJECT

public:
    explicit PlotterMenu(QWidget *parent = nullptr);
    ~PlotterMenu() override;

    void setLatestSecond(int seconds);
    void setShowLegend(int show);
    Ui::PlotterMenu *form() const { return ui.get(); }

signals:
    void printClicked();
    void showLegendClicked(bool show);
    void rescaleClicked();
    void followClicked();
    void latestSecondChanged(int seconds);

public slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::PlotterMenu> ui;
};

#endif
