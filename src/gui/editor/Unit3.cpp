/*
 * Lets the user pick one item from a list shown under a prompt and returns its index. Choose
 * resets ChooserResult, fills the label and the list and shows the window modally; FormShow then
 * fits the list, the buttons and the window to that content. OK and a double click both end in
 * ConfirmSelection, while cancelling leaves the result negative.
 */
#include "gui/editor/Unit3.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "core/text/cp1251.h"
#include "gui/support/dialogparts.h"
#include "gui/support/dialogs.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kItemHeight = 13;
constexpr int kClientWidth = 192;
constexpr int kMargin = 8;
constexpr int kListTop = 24;

} // namespace

TForm3::TForm3()
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::Close);

    Label1 = new QLabel(QString::fromUtf8("Выберите столбец:"), this);
    Label1->move(kMargin, kMargin);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    ListBox1 = AddItemList(*this, QRect(kMargin, kListTop, 177, 4), kItemHeight, LongItems::Scroll);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(16, 0, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QString::fromUtf8("Отмена"), this);
    Button2->setGeometry(104, 0, 75, 25);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm3::ListBox1DblClick);
}

int TForm3::Choose(const Text& label, const TextList& items)
{
    ChooserResult = -1;
    // A label wider than the window goes on as many lines as it needs; the list moves down under it.
    Label1->setText(ToQString(label));
    // The label is 192 - 2 * 8 = 176 wide; its height must be set here because FormShow works out
    // the list's position from it.
    Label1->resize(kClientWidth - 2 * kMargin, Label1->heightForWidth(kClientWidth - 2 * kMargin));
    ListBox1->clear();
    for (const Text& item : items)
        ListBox1->addItem(ToQString(item));
    ShowModal(this);
    return ChooserResult;
}

int TForm3::ChooseSheet(const TextList& names)
{
    return Choose(FromUtf8("Выберите лист Excel (базу данных):"), names);
}

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm3::FormShow()
{
    // Three items make 13 * 3 + 4 = 43; a long list stops at half the work area and scrolls.
    const int listHeight =
        std::min(kItemHeight * ListBox1->count() + 4, screen()->availableGeometry().height() / 2);
    // The height at an unlimited width is that of the unwrapped text, so the difference is what
    // wrapping added. A one-line label gives 0 and leaves the list at kListTop.
    const int extraLines = Label1->height() - Label1->heightForWidth(QWIDGETSIZE_MAX);
    ListBox1->setGeometry(ListBox1->x(), kListTop + std::max(extraLines, 0), ListBox1->width(), listHeight);
    const int buttonTop = ListBox1->y() + listHeight + kMargin;
    Button1->move(Button1->x(), buttonTop);
    Button2->move(Button2->x(), buttonTop);
    SetClientSize(*this, kClientWidth, buttonTop + Button1->height() + kMargin);
    CentreOnScreen(*this);
}

void TForm3::Button1Click()
{
    ConfirmSelection();
}

void TForm3::ConfirmSelection()
{
    // A negative row means no selection: the window stays open and the result still reads as
    // "nothing chosen".
    ChooserResult = static_cast<int>(SelectedRow(*ListBox1));
    if (ChooserResult >= 0)
        accept();
}

void TForm3::Button2Click()
{
    reject();
}

void TForm3::ListBox1DblClick()
{
    ConfirmSelection();
}

} // namespace tabulari
