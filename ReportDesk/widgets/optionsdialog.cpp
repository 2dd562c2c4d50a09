/*
 * Builds by hand a small dialog with two lists, languages and countries, filled from the locale
 * system's names. Both lists start at the parent's locale, or at the default locale when there is
 * no parent. Each chosen index is kept in a field that lang() and country() return after the
 * dialog closes.
 */
#include "optionsdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>

namespace reportdesk {

namespace {
const int kLanguageCount = 359; // QLocale::Language 0 .. 358
const int kCountryCount = 259;  // QLocale::Country 0 .. 258
} // namespace

OptionsDialog::OptionsDialog(QWidget *parent)
    : QDialog(parent)
    , m_locales(new QComboBox(this))
    , m_countries(new QComboBox(this))
{
    setWindowTitle(QCoreApplication::translate("OptionsDialog", "Options"));
    resize(400, 169);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0, 1, 2);
    auto *label = new QLabel(QCoreApplication::translate("OptionsDialog", "Current Locale"), this);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 1, 0);
    m_locales->setObjectName(QStringLiteral("comboBox_locales"));
    grid->addWidget(m_locales, 1, 1);
    auto *label2 = new QLabel(QCoreApplication::translate("OptionsDialog", "Current Country"), this);
    label2->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(label2, 2, 0);
    m_countries->setObjectName(QStringLiteral("comboBox_countries"));
    grid->addWidget(m_countries, 2, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 4, 0, 1, 2);
    // OK and Cancel close the dialog with accept or reject. The fields keep the current choice
    // either way; only the result code tells the two apart.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (int i = 0; i < kLanguageCount; ++i)
        m_locales->addItem(QLocale::languageToString(QLocale::Language(i)));
    for (int i = 0; i < kCountryCount; ++i)
        m_countries->addItem(QLocale::countryToString(QLocale::Country(i)));
    // The fields are set directly here because the lists' slots are not connected yet.
    const QLocale current = parent ? parent->locale() : QLocale();
    m_lang = int(current.language());
    m_country = int(current.country());
    m_locales->setCurrentIndex(m_lang);
    m_countries->setCurrentIndex(m_country);
    // Connected last, so filling and presetting the lists fire no index change into the slots.
    // From here on, each user choice lands in m_lang or m_country through the object names set
    // above.
    QMetaObject::connectSlotsByName(this);
}

void OptionsDialog::on_comboBox_locales_currentIndexChanged(int index)
{
    m_lang = index;
}

void OptionsDialog::on_comboBox_countries_currentIndexChanged(int index)
{
    m_country = index;
}

} // namespace reportdesk
