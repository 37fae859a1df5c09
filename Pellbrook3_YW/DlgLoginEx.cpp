/*
 * Runs the login dialog: it offers the known account names, takes a password typed by hand or
 * clicked on a drawn keyboard, and leaves the outcome in m_result for GetLoginData. The login
 * button, OnOK and the drawn keyboard's login key all lead to Login, which checks the input, saves
 * it if asked and ends the dialog. m_nTab is shared by most of the code: it decides which controls
 * show, which areas are left unpainted, which links react and what Login returns. OnInitDialog has
 * to load pictures, fill the account list and choose the tab before timer 1 starts the regular
 * redrawing.
 */
#include "DlgLoginEx.h"

#include <cstddef>
#include <ctime>
#include <string>

#include "DlgMain.h"
#include "HallConfig.h"
#include "IniHelper.h"
#include "LoginFiles.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "UserDirList.h"
#include "mfc/DataExchange.h"
#include "win32/Gdi.h"
#include "win32/Shell.h"

IMPLEMENT_DYNAMIC(CDlgLoginEx, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgLoginEx, CDlgBase)
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_USER, OnSelchangeUser)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_EN_SETFOCUS(IDC_PASSWORD, OnSetfocusPassword)
    ON_WM_SIZE()
    ON_EN_KILLFOCUS(IDC_PASSWORD, OnKillfocusPassword)
END_MESSAGE_MAP()

namespace {

// The password with a space that the partner logins use; kept as a
// setting so a site can change it. It is always 11 bytes beginning with a
// space: written plainly, the profile reader trims that space away, so the
// setting is written quoted (`SpacePassword=" qvloginpwd"`).
constexpr char kDefaultSpacePassword[] = " qvloginpwd";
// sizeof counts the closing zero as well, so one is taken off: 12 - 1 = 11, the length
// SpacePassword expects from the profile reader.
constexpr std::size_t kSpacePasswordSize = sizeof kDefaultSpacePassword - 1;
constexpr char kSettingsSection[] = "Login";
constexpr char kSpacePasswordKey[] = "SpacePassword";

constexpr WORD kLabelColor = 0x0001;
constexpr WORD kLinkColor = 0x00FF;
constexpr WORD kKeyColor = 0x0000;

// Client coordinates of the three real controls. Their sizes are repeated as plain numbers in
// OnInitDialog (177 - 70 = 107 wide, 90 - 71 = 19 high, and 13 x 13 for the tick box), and
// UpdateArea cuts the same rectangles out of the painted area, so all of these must change
// together.
const RECT kUserBox{70, 71, 177, 90};
const RECT kPasswordBox{70, 102, 177, 121};
const RECT kRememberBox{186, 103, 199, 116};

// The right and bottom edges are outside: for m_rcClear, x = 186 hits and x = 210 does not.
bool Inside(const RECT &r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void Tell(HWND owner, const char *text) { ::MessageBox(owner, text, "", MB_OK); }

}  // namespace

// The account list is only borrowed and may be null; it has to outlive the dialog. m_nMode starts
// as normal, and OnInitDialog reads it to choose the second tab's pictures, so another mode must
// be set before the window is made.
CDlgLoginEx::CDlgLoginEx(CString initialName, int initialTab, UserDirList *accounts, CWnd *parent)
    : CDlgBase(IDD, parent),
      m_bRemember(FALSE),
      m_pUserDirList(accounts),
      m_nTab(initialTab),
      m_bKeyboardShown(false),
      m_bShift(false),
      m_strInitialName(initialName),
      m_nMode(LOGIN_MODE_NORMAL),
      m_sprTabBack{nullptr, nullptr},
      m_sprKeyBoard(nullptr),
      m_pLinkFont(nullptr),
      m_rcHelp{92, 168, 116, 180},
      m_rcClear{186, 74, 210, 86}
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\login\\Login.txt"), WM_BTN_NOTIFY);
    // The password box is read only by the dialog's own data exchange,
    // which grants that one read just before it reads the controls.
    BuildKeyboard(static_cast<unsigned>(std::time(nullptr)), CSoftKeyboard::SystemRandom());
}

// Only the font is freed here. The sprites belong to the graph and are given back in OnDestroy.
CDlgLoginEx::~CDlgLoginEx() { delete m_pLinkFont; }

void CDlgLoginEx::BuildKeyboard(unsigned t, const CSoftKeyboard::RandomSource &random) { m_keyboard.Build(t, random); }

// Reads the setting afresh on each call. A missing or unsuitable value gives the built-in one, so
// the result is always 11 bytes long and begins with a space.
CString CDlgLoginEx::SpacePassword()
{
    char value[IniHelper::MAX_VALUE] = {};
    IniHelper ini;
    const char *file = g_pHallConfig ? g_pHallConfig->GetFileName() : "ResList.ini";
    const DWORD size = ini.GetString(kSettingsSection, kSpacePasswordKey, file, value);
    if (size == 0)
        return CString(kDefaultSpacePassword);
    if (size != kSpacePasswordSize || value[0] != ' ') {
        // Not an 11-byte text beginning with a space (most often one written
        // without its quotes): it could never be the exempt password.
        Debug("CDlgLoginEx::SpacePassword() [%s] %s of %s is not %u bytes beginning with a space; the built-in "
              "one is used",
              kSettingsSection, kSpacePasswordKey, file, static_cast<unsigned>(kSpacePasswordSize));
        return CString(kDefaultSpacePassword);
    }
    return CString(value);
}

// Means something only after the dialog has ended with IDOK. Type 1 carries a name and password;
// type 2, from the second tab, carries neither.
bool CDlgLoginEx::GetLoginData(UserData &out)
{
    out = m_result;
    return true;
}

void CDlgLoginEx::DoDataExchange(CDataExchange *pDX)
{
    CDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USER, m_cbUser);
    // Only the saving direction reads the box, so only then is a read granted; filling the
    // controls needs none.
    if (pDX->m_bSaveAndValidate)
        CPasswordEdit::AllowNextRead();
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    // An empty box is never read: the grant must not wait for someone else.
    CPasswordEdit::RevokeRead();
    DDX_Check(pDX, IDC_REMEMBER, m_bRemember);
}

BOOL CDlgLoginEx::OnInitDialog()
{
    // DoDataExchange binds the combo box but not the password box, so the latter is attached by
    // hand, before the base class initialises the dialog.
    m_edtPassword.SubclassDlgItem(IDC_PASSWORD, this);
    CDlgBase::OnInitDialog();
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, WIDTH, HEIGHT);

    SetWindowText("登陆");
    // Frees the font of an earlier run if the same object is shown again; on the first run the
    // pointer is null and delete does nothing.
    delete m_pLinkFont;
    m_pLinkFont = new ZFont("宋体", 12);

    PlaceCentred(WIDTH, HEIGHT);

    ZGraph *graph = GetGraph();
    // The second picture is loaded only in the KD and QV modes. In any other mode its pointer
    // stays null, which DrawTabs allows for.
    m_sprTabBack[0] = graph->Load("Hall1\\login\\NormalTab.orq", 17);
    if (m_nMode == LOGIN_MODE_KD)
        m_sprTabBack[1] = graph->Load("Hall1\\login\\KDUserTab.orq", 17);
    else if (m_nMode == LOGIN_MODE_QV)
        m_sprTabBack[1] = graph->Load("Hall1\\Login\\QVUserTab.orq", 17);
    m_sprKeyBoard = graph->Load(HallConfig::CurrentSkinPath("hall%d\\login\\keyboard.orq"), 1);

    const struct {
        ZWndButton *button;
        CString picture;
        int x, y;
        UINT id;
    } buttons[] = {
        {&m_btnLogin, HallConfig::CurrentSkinPath("Hall%d\\login\\btn_Login.orq"), 157, 163, BTN_LOGIN},
        {&m_btnCancel, HallConfig::CurrentSkinPath("Hall%d\\login\\btn_Cancel.orq"), 216, 163, BTN_CANCEL},
        {&m_btnReg, HallConfig::CurrentSkinPath("Hall%d\\login\\btn_Reg.orq"), 32, 163, BTN_REG},
        {&m_btnTabNormal, CString("Hall1\\login\\btn_TabNormal.orq"), 16, 36, BTN_TAB_NORMAL},
    };
    // A missing picture is only logged, and the remaining buttons are still loaded.
    for (const auto &b : buttons)
        if (b.button->LoadEx(graph, b.picture, b.x, b.y, b.id, GetzWnd(), WM_BTN_NOTIFY) != 0)
            Debug("CDlgLoginEx::OnInitDialog() button %u picture missing", b.id);
    if (HasSecondTab()) {
        const char *picture = m_nMode == LOGIN_MODE_KD ? "Hall1\\login\\btn_TabKDUser.orq"
                                                       : "Hall1\\login\\btn_TabQVUser.orq";
        m_btnTabSecond.LoadEx(graph, picture, 78, 36, BTN_TAB_SECOND, GetzWnd(), WM_BTN_NOTIFY);
    }

    m_cbUser.MoveWindow(kUserBox.left, kUserBox.top, 107, 19);
    m_edtPassword.MoveWindow(kPasswordBox.left, kPasswordBox.top, 107, 19);
    if (CWnd *box = GetDlgItem(IDC_REMEMBER))
        box->MoveWindow(kRememberBox.left, kRememberBox.top, 13, 13);
    m_rcHelp = RECT{92, 168, 116, 180};
    m_rcClear = RECT{186, 74, 210, 86};

    FillUserList();
    // Selecting an entry by code sends no CBN_SELCHANGE, so the remembered password of the
    // preselected account has to be loaded here by hand.
    CString text;
    m_cbUser.GetWindowText(text);
    if (!text.IsEmpty())
        LoadUserFile(text);

    const int initialTab = m_nTab;
    if ((initialTab == TAB_NORMAL || initialTab == TAB_SECOND) && HasSecondTab()) {
        // The controls follow the tab asked for, whatever it is.
        m_nTab = 0;
        // m_nTab was set to 0 just before because SelectTab returns at once when asked for the tab
        // it already holds, which would leave the controls unset.
        SelectTab(initialTab);
    } else {
        // Asking for the second tab when there is none ends up here too, on the normal tab.
        m_nTab = TAB_NORMAL;
        ShowControls(true);
    }
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    // The branch without a second tab does not pass through SelectTab, so the painted area and
    // window shape are set here for both.
    UpdateArea(client.right - client.left, client.bottom - client.top);
    // Redraws about ten times a second, so state changed without a Draw call, such as the keyboard
    // being hidden, still reaches the screen. OnDestroy stops it.
    SetTimer(1, 100, nullptr);
    return TRUE;
}

// Refills the combo box and selects the initial name, or the first entry if that name is not in
// the list. The list index is used as the combo index, so the box must keep the order in which
// names are added.
void CDlgLoginEx::FillUserList()
{
    m_cbUser.ResetContent();
    if (!m_pUserDirList)
        return;
    int chosen = 0;
    for (int i = 0; i < m_pUserDirList->GetCount(); ++i) {
        const CString name = m_pUserDirList->GetAt(i);
        m_cbUser.AddString(name);
        if (std::string(name) == std::string(m_strInitialName))
            chosen = i;
    }
    if (m_pUserDirList->GetCount() > 0)
        m_cbUser.SetCurSel(chosen);
}

// Sets the member and the tick box together: the next UpdateData(TRUE) copies the box over the
// member, so a change to the member alone would be lost.
void CDlgLoginEx::SetRemember(bool on)
{
    m_bRemember = on ? TRUE : FALSE;
    CheckDlgButton(IDC_REMEMBER, on ? BST_CHECKED : BST_UNCHECKED);
}

// Changes only the box. Callers set m_strPassword themselves, and the next UpdateData(TRUE) reads
// it back from the box.
void CDlgLoginEx::SetPasswordText(const CString &text)
{
    if (m_edtPassword.m_hWnd)
        ::SetWindowText(m_edtPassword.m_hWnd, text);
}

void CDlgLoginEx::LoadUserFile(const CString &name)
{
    CString password, stored;
    switch (LoginFiles::LoadUserFile(name, password, stored)) {
    case LoginFiles::UserFileState::Missing:
    case LoginFiles::UserFileState::Empty:
        // Nothing remembered for this account: no password of another
        // account may stay in the box.
        m_strPassword.Empty();
        SetRemember(false);
        SetPasswordText("");
        break;
    case LoginFiles::UserFileState::Damaged: break;
    // Setting the combo text by code sends no CBN_SELCHANGE, so OnSelchangeUser is not called back
    // from here.
    case LoginFiles::UserFileState::Loaded:
        m_strPassword = password;
        SetPasswordText(password);
        m_cbUser.SetWindowText(stored);
        SetRemember(true);
        break;
    }
}

// Relies on m_bRemember and m_strPassword being fresh from UpdateData, which Login calls first. A
// failed save only informs the user; the login goes on.
void CDlgLoginEx::SaveUserFile(const CString &name)
{
    if (!m_bRemember)
        return;
    if (!LoginFiles::SaveUserFile(name, m_strPassword))
        Tell(m_hWnd,
             "您好，由于您的用户名中含有系统保留的特殊字符，您将暂时无法使用保存密码功能，其他功能将不受影响。");
}

// Every failed check returns with the dialog still open, so the user can correct the input.
// Nothing is stored or put into m_result until all checks have passed.
void CDlgLoginEx::Login()
{
    if (!UpdateData(TRUE))
        return;
    // The second tab has no name or password fields, so nothing is checked and only the type is
    // handed back.
    if (m_nTab != TAB_NORMAL) {
        m_result = UserData{};
        m_result.type = 2;
        SetExiting(true);
        EndDialog(IDOK);
        return;
    }
    CString name;
    m_cbUser.GetWindowText(name);
    // Lengths are counted in bytes. A Chinese character takes two, which is why the message
    // equates 32 letters with 16 characters.
    if (name.GetLength() < 1 || name.GetLength() > MAX_NAME) {
        Tell(m_hWnd, "请输入用户名，且不大于32英文数字或者16个汉字。");
        return;
    }
    if (m_strPassword.GetLength() < 1 || m_strPassword.GetLength() > MAX_PASSWORD) {
        Tell(m_hWnd, "请输入密码，且不大于16英文数字或者8个汉字。");
        return;
    }
    // A password with a space anywhere is refused unless the whole of it equals the exempt one.
    // The setting is read only when a space has been found.
    if (m_strPassword.Find(' ') >= 0 && std::string(m_strPassword) != std::string(SpacePassword())) {
        Tell(m_hWnd, "请正确输入密码，密码中不得有空格。");
        return;
    }
    // The account folder is made only for a name that can be a folder name.
    if (m_pUserDirList)
        m_pUserDirList->Add(name);
    SaveUserFile(name);

    m_result = UserData{};
    m_result.name = name;
    m_result.password = m_strPassword;
    m_result.type = 1;
    m_nMode = LOGIN_MODE_NORMAL;
    // The flag has to be set before the dialog ends: OnOK uses it to tell closing from a fresh
    // login attempt, and OnLButtonDown to stop after the keyboard's login key.
    SetExiting(true);
    EndDialog(IDOK);
}

void CDlgLoginEx::ShowControls(bool show)
{
    const int cmd = show ? SW_SHOW : SW_HIDE;
    if (m_cbUser.m_hWnd)
        m_cbUser.ShowWindow(cmd);
    if (m_edtPassword.m_hWnd)
        m_edtPassword.ShowWindow(cmd);
    if (CWnd *box = GetDlgItem(IDC_REMEMBER))
        box->ShowWindow(cmd);
}

// m_nTab must change before UpdateArea runs, because that decides from it whether the rectangles
// of the now shown or hidden controls are painted over.
void CDlgLoginEx::SelectTab(int tab)
{
    if (tab == m_nTab)
        return;
    m_nTab = tab;
    ShowControls(tab == TAB_NORMAL);
    if (m_hWnd) {
        RECT client{0, 0, 0, 0};
        GetClientRect(&client);
        UpdateArea(client.right - client.left, client.bottom - client.top);
    }
}

// Removes the account named in the box, then follows whatever FillUserList selects next. With
// accounts A and B, removing A selects B and loads B's file; removing the last one leaves the text
// empty, so the password and tick are cleared.
void CDlgLoginEx::ClearAccount()
{
    if (!m_pUserDirList || m_pUserDirList->GetCount() == 0)
        return;
    UpdateData(TRUE);
    CString name;
    m_cbUser.GetWindowText(name);
    m_pUserDirList->Remove(name);
    FillUserList();
    CString now;
    m_cbUser.GetWindowText(now);
    if (now.IsEmpty()) {
        m_strPassword.Empty();
        SetRemember(false);
        SetPasswordText("");
    } else {
        LoadUserFile(now);
    }
}

void CDlgLoginEx::OpenPage(int pageId)
{
    if (!g_pHallConfig)
        return;
    const CString url = g_pHallConfig->GetPageUrl(pageId, 0, "");
    ::ShellExecute(m_hWnd, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

// The 0 is passed only when there is no configuration, and OpenPage then returns before using it.
void CDlgLoginEx::OpenHelp() { OpenPage(g_pHallConfig ? g_pHallConfig->URL_FAQ : 0); }

// Shows or hides the keyboard by changing the window's height alone. Shift is reset each time, so
// the keyboard opens with the unshifted characters. The size change reaches OnSize, which renews
// the painted area and the window shape.
void CDlgLoginEx::SetKeyboardShown(bool shown, int height)
{
    m_bKeyboardShown = shown;
    m_bShift = false;
    RECT r{0, 0, 0, 0};
    GetWindowRect(&r);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CDlgLoginEx::ShowKeyboard()
{
    SetKeyboardShown(true, KEYBOARD_HEIGHT);
    // Draws at once instead of leaving the new strip unpainted until the next timer tick.
    Draw(nullptr);
}

void CDlgLoginEx::HideKeyboard() { SetKeyboardShown(false, HEIGHT); }

// Keeps the dialog's own painting off the real controls, which would otherwise be drawn over on
// each tick. On the other tab they are hidden, so the whole area is painted.
void CDlgLoginEx::UpdateArea(int width, int height)
{
    GetArea().Clear();
    GetArea().Add(0, 0, width, height);
    if (m_nTab == TAB_NORMAL) {
        GetArea().Sub(kUserBox);
        GetArea().Sub(kPasswordBox);
        GetArea().Sub(kRememberBox);
    }
    if (!m_hWnd)
        return;
    RECT r{0, 0, 0, 0};
    GetWindowRect(&r);
    // The region leaves out its right and bottom edges, hence the + 1: a window 200 wide passes
    // 201. After SetWindowRgn the system owns the region, so it must not be deleted here.
    HRGN region = ::CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, 6, 6);
    ::SetWindowRgn(m_hWnd, region, TRUE);
}

void CDlgLoginEx::OnSize(UINT nType, int cx, int cy)
{
    CDlgBase::OnSize(nType, cx, cy);
    // A minimised window reports 0 x 0; the last good area is kept then.
    if (cx > 0 && cy > 0)
        UpdateArea(cx, cy);
}

void CDlgLoginEx::OnSetfocusPassword() { ShowKeyboard(); }

void CDlgLoginEx::OnKillfocusPassword() { HideKeyboard(); }

// While this notification runs, the edit part still shows the previous text, so the name is taken
// from the list entry and not from the window text.
void CDlgLoginEx::OnSelchangeUser()
{
    const int sel = m_cbUser.GetCurSel();
    if (sel < 0)
        return;
    CString name;
    m_cbUser.GetLBText(sel, name);
    if (!name.IsEmpty())
        LoadUserFile(name);
}

// Turns a click on the drawn keyboard into messages for the password box, so the edit control does
// the editing and m_strPassword stays as it was until the next UpdateData(TRUE).
void CDlgLoginEx::KeyboardClick(int x, int y)
{
    const CSoftKeyboard::Hit hit = m_keyboard.HitTest(x, y, m_bShift);
    HWND box = m_edtPassword.m_hWnd;
    switch (hit.action) {
    // The cast to BYTE stops a character above 127 from being sign-extended into a wrong character
    // code.
    case CSoftKeyboard::Action::Char: ::SendMessage(box, WM_CHAR, static_cast<BYTE>(hit.ch), 1); break;
    // Shift stays on until it is clicked again; typing a character does not release it.
    case CSoftKeyboard::Action::Shift:
        m_bShift = !m_bShift;
        Draw(nullptr);
        break;
    case CSoftKeyboard::Action::Space: ::SendMessage(box, WM_CHAR, ' ', 0); break;
    // An edit control handles Delete as a key press, not as a character, unlike Backspace below.
    case CSoftKeyboard::Action::Delete:
        ::SendMessage(box, WM_KEYDOWN, VK_DELETE, 0);
        ::SendMessage(box, WM_KEYUP, VK_DELETE, 0);
        break;
    case CSoftKeyboard::Action::Backspace: ::SendMessage(box, WM_CHAR, VK_BACK, 0); break;
    case CSoftKeyboard::Action::Login: Login(); break;
    case CSoftKeyboard::Action::None: break;
    }
}

void CDlgLoginEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bKeyboardShown) {
        KeyboardClick(point.x, point.y);
        // The click may have hit the login key and ended the dialog, so nothing more is done with
        // the window in that case.
        if (!m_hWnd || IsExiting())
            return;
    }
    if (m_nTab == TAB_NORMAL) {
        if (Inside(m_rcClear, point))
            ClearAccount();
        else if (Inside(m_rcHelp, point))
            OpenHelp();
    }
    CDlgBase::OnLButtonDown(nFlags, point);
}

void CDlgLoginEx::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nTab == TAB_NORMAL)
        CDlgMain::ChangeCursor(m_hWnd, Inside(m_rcHelp, point) || Inside(m_rcClear, point));
    CDlgBase::OnMouseMove(nFlags, point);
}

LRESULT CDlgLoginEx::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_LOGIN: Login(); break;
    // Posted, not sent, so the dialog closes only after this button's handler has returned.
    case DlgBack::BTN_CLOSE:
    case BTN_CANCEL: PostMessage(WM_CLOSE); break;
    case BTN_REG: OpenPage(g_pHallConfig ? g_pHallConfig->URL_REG : 0); break;
    case BTN_TAB_NORMAL: SelectTab(TAB_NORMAL); break;
    case BTN_TAB_SECOND: SelectTab(TAB_SECOND); break;
    default: break;
    }
    return 0;
}

void CDlgLoginEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1)
        Draw(nullptr);
}

// Both tab pictures go to the same position, so the active one is drawn last to lie on top. Labels
// and links belong to the normal tab only.
void CDlgLoginEx::DrawTabs()
{
    ZSprite *screen = GetGraph()->GetBackScreen();
    ZSprite *normal = m_sprTabBack[0];
    ZSprite *second = m_sprTabBack[1];
    if (!HasSecondTab()) {
        if (m_nTab == TAB_NORMAL && normal)
            normal->Draw_ck(screen, 12, 34);
    } else if (m_nTab == TAB_NORMAL) {
        if (second)
            second->Draw_ck(screen, 12, 34);
        if (normal)
            normal->Draw_ck(screen, 12, 34);
    } else {
        if (normal)
            normal->Draw_ck(screen, 12, 34);
        if (second)
            second->Draw_ck(screen, 12, 34);
    }
    if (m_nTab != TAB_NORMAL)
        return;
    ZGraph *graph = GetGraph();
    ZPrint(graph, 12, 22, 72, kLabelColor, "用户名");
    ZPrint(graph, 12, 22, 102, kLabelColor, "密  码");
    ZPrint(graph, 12, 200, 105, kLabelColor, "记住密码");
    // The links, underlined.
    const struct {
        const RECT *rect;
        const char *text;
    } links[] = {{&m_rcClear, "清除"}, {&m_rcHelp, "帮助"}};
    for (const auto &link : links) {
        // The text starts at the corner of its click rectangle, which has a fixed size of 24 x 12;
        // a longer text would need a wider rectangle.
        const int x = link.rect->left, y = link.rect->top;
        if (m_pLinkFont) {
            screen->Print(m_pLinkFont, x, y, kLinkColor, link.text);
            const int w = m_pLinkFont->GetStringWidth(link.text);
            const int h = m_pLinkFont->GetHeight();
            // The end point is the text's last column: a text 24 wide at x = 186 is underlined
            // from 186 to 209.
            screen->DrawLine(x, y + h, x + w - 1, y + h, kLinkColor);
        } else {
            ZPrint(graph, 12, x, y, kLinkColor, link.text);
        }
    }
}

void CDlgLoginEx::DrawKeyboard()
{
    ZSprite *screen = GetGraph()->GetBackScreen();
    if (m_sprKeyBoard)
        m_sprKeyBoard->Draw_ck(screen, 0, CSoftKeyboard::TOP);
    if (!m_keyboard.IsBuilt())
        return;
    for (int i = 0; i < CSoftKeyboard::KEY_COUNT; ++i) {
        const RECT r = CSoftKeyboard::KeyRect(i);
        // Uses the same m_bShift that KeyboardClick passes to HitTest, so the character shown is
        // the one typed.
        const char label[2] = {m_bShift ? m_keyboard.KeyAt(i).shifted : m_keyboard.KeyAt(i).normal, '\0'};
        ZPrint(GetGraph(), 12, r.left + 6, r.top + 3, kKeyColor, label);
    }
}

// Builds the frame from back to front: background, tabs, keyboard, then the base class. If the
// background cannot be drawn, the whole frame is skipped.
void CDlgLoginEx::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    DrawTabs();
    if (m_bKeyboardShown)
        DrawKeyboard();
    CDlgBase::Draw(rect);
}

// Until the dialog is ending, OK means a login attempt, so it cannot close the dialog past Login's
// checks.
void CDlgLoginEx::OnOK()
{
    if (!IsExiting()) {
        Login();
        return;
    }
    CDlgBase::OnOK();
}

// Buttons and sprites are released before the base class handles the destruction, while the graph
// can still be reached. The pointers are cleared because the drawing code tests them for null.
void CDlgLoginEx::OnDestroy()
{
    KillTimer(1);
    m_btnLogin.Release();
    m_btnCancel.Release();
    m_btnReg.Release();
    m_btnTabNormal.Release();
    m_btnTabSecond.Release();
    if (ZGraph *graph = GetGraph()) {
        for (ZSprite *&tab : m_sprTabBack) {
            graph->ReleaseZSprite(tab);
            tab = nullptr;
        }
        graph->ReleaseZSprite(m_sprKeyBoard);
        m_sprKeyBoard = nullptr;
    }
    CDlgBase::OnDestroy();
}
