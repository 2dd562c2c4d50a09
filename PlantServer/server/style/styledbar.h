#ifndef UTILS_STYLEDBAR_H
#define UTILS_STYLEDBAR_H

#include <QWidget>

namespace Utils {

// A thin strip that the panel style paints as a horizontal tool bar.
class StyledBar : public QWidget
{
    Q_OBJECT
public:
    explicit StyledBar(QWidget *parent = nullptr);

    void setSingleRow(bool singleRow);
    bool isSingleRow() const;

    void setLightColored(bool lightColored);
    bool isLightColored() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Utils

#endif
