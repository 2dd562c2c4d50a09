#include "imagechooser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

ImageChooser::ImageChooser(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_line = new QLineEdit(this);
    m_choose = new QToolButton(this);
    m_choose->setText(QStringLiteral("..."));
    row->addWidget(m_line);
    row->addWidget(m_choose);
    connect(m_line, &QLineEdit::textChanged, this, &ImageChooser::textChanged);
}

void ImageChooser::setText(const QString &text)
{
    m_line->setText(text);
}

void ImageChooser::setFilePath(const QString &base)
{
    m_imageFolder = base + QDir::separator() + QStringLiteral("images");
}
