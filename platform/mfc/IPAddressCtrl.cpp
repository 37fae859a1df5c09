// The IPv4 address box over four small QLineEdits (digits only, each kept
// inside its field's range) with dots between them. A dot or a full field
// moves on to the next field, as the native box does.
#include "mfc/IPAddressCtrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <array>

#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "window/WindowCore.h"
#include "window/WindowSurface.h"

using namespace platform;
using namespace platform::ctl;

namespace {

// Declared ahead because the two classes need each other: a field calls its box's Next, and the
// box creates the fields.
class CtlIPAddress;

// One field: digits only; '.' or a third digit moves on.
class IPField : public QLineEdit {
public:
    IPField(CtlIPAddress *box, int index, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The box is also the field's Qt parent, so it outlives the field's use of this pointer.
    CtlIPAddress *m_box;
    int m_index;
};

class CtlIPAddress : public QWidget {
public:
    explicit CtlIPAddress(QWidget *parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(2, 1, 2, 1);
        layout->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            auto *field = new IPField(this, i, this);
            m_fields[static_cast<std::size_t>(i)] = field;
            // Stretch 1 shares the width equally among the four fields, while the dots keep their
            // natural size.
            layout->addWidget(field, 1);
            if (i < 3) {
                auto *dot = new QLabel(QStringLiteral("."), this);
                dot->setAlignment(Qt::AlignCenter);
                layout->addWidget(dot);
            }
            // textEdited fires for the user's edits but not for setText. SetAddress, Clear and the
            // rewrite inside Edited therefore neither call Edited again nor notify the parent.
            QObject::connect(field, &QLineEdit::textEdited, this, [this, i](const QString &) { Edited(i); });
        }
    }

    QLineEdit *Field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }

    bool Blank(int i) const { return Field(i)->text().isEmpty(); }
    int Value(int i) const { return Blank(i) ? 0 : Field(i)->text().toInt(); }

    // Packs the fields with the first one in the top byte and returns how many are filled. A blank
    // field counts as 0 in the address: 10, blank, blank, 1 gives 0x0A000001 and a count of 2.
    int GetAddress(DWORD &address) const
    {
        int filled = 0;
        address = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Blank(i))
                ++filled;
            address = (address << 8) | static_cast<DWORD>(Value(i) & 0xFF);
        }
        return filled;
    }

    void SetAddress(DWORD address)
    {
        for (int i = 0; i < 4; ++i) {
            // The shifts are 24, 16, 8 and 0, so 0x7F000001 fills in 127, 0, 0, 1. The ranges are
            // not applied to an address set this way.
            const int v = static_cast<int>((address >> (24 - 8 * i)) & 0xFF);
            Field(i)->setText(QString::number(v));
        }
    }

    void Clear()
    {
        for (int i = 0; i < 4; ++i)
            Field(i)->clear();
    }

    // Bounds given the wrong way round are swapped, because std::clamp in Edited needs the lower
    // one first. Text already in the field stays as it is until the next edit.
    void SetRange(int i, int lo, int hi)
    {
        if (i < 0 || i > 3)
            return;
        m_lo[static_cast<std::size_t>(i)] = std::min(lo, hi);
        m_hi[static_cast<std::size_t>(i)] = std::max(lo, hi);
    }

    void Focus(int i)
    {
        // An index outside 0 to 3 stands for "choose one": the first blank field, or the last
        // field when the first three are filled.
        if (i < 0 || i > 3) {
            for (i = 0; i < 3 && !Blank(i); ++i) {
            }
        }
        Field(i)->setFocus();
        Field(i)->selectAll();
    }

    // A field changed by typing: keep it a number inside the range, move on
    // when full, tell the parent.
    void Edited(int i)
    {
        QLineEdit *field = Field(i);
        QString digits;
        // Pasted text does not pass the key filter in IPField, so whatever is not a digit is
        // dropped here.
        for (QChar c : field->text())
            if (c.isDigit())
                digits += c;
        digits = digits.left(3);
        if (!digits.isEmpty()) {
            const int v = std::clamp(digits.toInt(), m_lo[static_cast<std::size_t>(i)],
                                     m_hi[static_cast<std::size_t>(i)]);
            // Shorter text that is in range stays as typed, so that "0" can still grow. With the
            // range 0 to 255, "300" becomes "255" and "007" becomes "7".
            if (digits.size() == 3 || v != digits.toInt())
                digits = QString::number(v);
        }
        // setText moves the cursor to the end, so it is called only when the text really differs.
        if (digits != field->text())
            field->setText(digits);
        // The parent is told after the text has been corrected and before the focus moves on.
        if (HWND h = HandleOf(this))
            Notify(h, EN_CHANGE);
        // The length is that of the corrected text: "300" has become "255", still three digits, so
        // the focus moves on.
        if (digits.size() == 3 && i < 3)
            Focus(i + 1);
    }

    void Next(int i)
    {
        if (i < 3)
            Focus(i + 1);
    }

private:
    std::array<QLineEdit *, 4> m_fields{};
    // Each field starts with the full range of a byte, until SetRange narrows it.
    std::array<int, 4> m_lo{0, 0, 0, 0};
    std::array<int, 4> m_hi{255, 255, 255, 255};
};

IPField::IPField(CtlIPAddress *box, int index, QWidget *parent) : QLineEdit(parent), m_box(box), m_index(index)
{
    // Without frames of their own, the four fields look like one box on the white background.
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setMaxLength(3);
}

void IPField::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text == QStringLiteral(".") || text == QStringLiteral(" ")) {
        // The separator is swallowed either way. In an empty field it does nothing, so a second
        // dot typed right after the first does not skip a field.
        if (!this->text().isEmpty())
            m_box->Next(m_index);
        return;
    }
    // Keys such as Backspace and the arrows carry no printable text, so they get past this test
    // and reach QLineEdit.
    if (!text.isEmpty() && text[0].isPrint() && !text[0].isDigit())
        return;
    QLineEdit::keyPressEvent(event);
}

// Null when the window's widget is not an address box; DefWindowProc then leaves the message to
// CWnd.
CtlIPAddress *BoxOf(HWND hwnd) { return dynamic_cast<CtlIPAddress *>(WidgetOf(hwnd)); }

platform::ControlClassRegistrar s_ipaddress(WC_IPADDRESS, []() -> CWnd * { return new CIPAddressCtrl; });

}  // namespace

IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

CIPAddressCtrl::CIPAddressCtrl() = default;
CIPAddressCtrl::~CIPAddressCtrl() = default;

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_IPADDRESS, nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CIPAddressCtrl::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &)
{
    return new CtlIPAddress(parentWidget);
}

// The public methods below send messages that end up here, so a parent using SendMessage directly
// gets the same behaviour as a caller of the class.
LRESULT CIPAddressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlIPAddress *box = BoxOf(m_hWnd);
    if (!box)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case IPM_CLEARADDRESS: box->Clear(); return 0;
    case IPM_SETADDRESS: box->SetAddress(static_cast<DWORD>(lParam)); return 1;
    case IPM_GETADDRESS: {
        DWORD address = 0;
        const int filled = box->GetAddress(address);
        // With a null lParam the caller still gets the count of filled fields.
        if (auto *out = reinterpret_cast<DWORD *>(lParam))
            *out = address;
        return filled;
    }
    case IPM_SETRANGE:
        // The low byte is the lower bound and the high byte the upper one: 10 to 200 arrives as
        // 0xC80A.
        box->SetRange(static_cast<int>(wParam), LOBYTE(LOWORD(lParam)), HIBYTE(LOWORD(lParam)));
        return 1;
    case IPM_SETFOCUS: box->Focus(static_cast<int>(wParam)); return 0;
    case IPM_ISBLANK: {
        for (int i = 0; i < 4; ++i)
            if (!box->Blank(i))
                return FALSE;
        return TRUE;
    }
    // -1 is outside the field numbers, so Focus picks the first blank field.
    case WM_SETFOCUS: box->Focus(-1); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CIPAddressCtrl::IsBlank() const { return static_cast<BOOL>(::SendMessage(m_hWnd, IPM_ISBLANK, 0, 0)); }

void CIPAddressCtrl::ClearAddress() { ::SendMessage(m_hWnd, IPM_CLEARADDRESS, 0, 0); }

int CIPAddressCtrl::GetAddress(DWORD &dwAddress) const
{
    // Cleared first, so that the caller reads 0 even if no address box answers the message.
    dwAddress = 0;
    return static_cast<int>(::SendMessage(m_hWnd, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
}

int CIPAddressCtrl::GetAddress(BYTE &nField0, BYTE &nField1, BYTE &nField2, BYTE &nField3) const
{
    DWORD address = 0;
    const int filled = GetAddress(address);
    nField0 = static_cast<BYTE>(FIRST_IPADDRESS(address));
    nField1 = static_cast<BYTE>(SECOND_IPADDRESS(address));
    nField2 = static_cast<BYTE>(THIRD_IPADDRESS(address));
    nField3 = static_cast<BYTE>(FOURTH_IPADDRESS(address));
    return filled;
}

void CIPAddressCtrl::SetAddress(DWORD dwAddress)
{
    ::SendMessage(m_hWnd, IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress));
}

void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
{
    // The first argument lands in the top byte, the same order as GetAddress uses: 192, 168, 1, 10
    // makes 0xC0A8010A.
    SetAddress(static_cast<DWORD>(MAKEIPADDRESS(nField0, nField1, nField2, nField3)));
}

void CIPAddressCtrl::SetFieldFocus(WORD nField) { ::SendMessage(m_hWnd, IPM_SETFOCUS, nField, 0); }

void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
{
    ::SendMessage(m_hWnd, IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
}

void DDX_IPAddress(CDataExchange *pDX, int nIDC, DWORD &value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    // When saving, blank fields are read as 0 without complaint; otherwise the value is put into
    // the box.
    if (pDX->m_bSaveAndValidate) {
        DWORD address = 0;
        ::SendMessage(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
        value = address;
    } else {
        ::SendMessage(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(value));
    }
}
