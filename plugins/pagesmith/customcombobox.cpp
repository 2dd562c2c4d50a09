#include "customcombobox.h"

CustomComboBox::CustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
}
