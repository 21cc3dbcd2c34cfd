/* Walks the installer's pages as a person clicking 次へ would, under Wine:
   finds the setup window, prints each page's texts (the header, the
   licence, the buttons, check boxes) as "PAGE n" followed by one line per
   control, and presses the default button, until the installer ends. On
   the last page the check box 「Varnokel を起動する」 is cleared first, so
   that nothing is started. Output in UTF-8.
   usage: installer_pages.exe WINDOW-TITLE-PART */
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static const wchar_t* part;
static HWND found;

static BOOL CALLBACK FindTop(HWND w, LPARAM unused) {
    wchar_t title[256];
    (void)unused;
    if (IsWindowVisible(w) && GetWindowTextW(w, title, 256) && wcsstr(title, part)) {
        found = w;
        return FALSE;
    }
    return TRUE;
}

static void Print(const wchar_t* text) {
    char utf8[65536];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    if (n > 0) fwrite(utf8, 1, (size_t)n - 1, stdout);
}

static wchar_t page[200000];

static BOOL CALLBACK Collect(HWND w, LPARAM unused) {
    static wchar_t text[65536];
    wchar_t cls[64];
    (void)unused;
    if (!IsWindowVisible(w)) return TRUE;
    /* Left out: what changes while the files are installed (the status
       line, the progress bar, the list of details). */
    const int id = GetDlgCtrlID(w);
    if (id == 1004 || id == 1006 || id == 1016) return TRUE;
    GetClassNameW(w, cls, 64);
    LRESULT n = SendMessageW(w, WM_GETTEXT, 65536, (LPARAM)text);
    if (n <= 0) return TRUE;
    for (wchar_t* p = text; *p; ++p)
        if (*p == L'\r' || *p == L'\n') *p = L' ';
    wcsncat(page, cls, 200000 - wcslen(page) - 1);
    wcsncat(page, L": ", 200000 - wcslen(page) - 1);
    wcsncat(page, text, 200000 - wcslen(page) - 1);
    wcsncat(page, L"\n", 200000 - wcslen(page) - 1);
    return TRUE;
}

static BOOL CALLBACK ClearRunBox(HWND w, LPARAM unused) {
    wchar_t text[256];
    (void)unused;
    if (GetWindowTextW(w, text, 256) && wcsstr(text, L"起動する") &&
        SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED)
        SendMessageW(w, BM_CLICK, 0, 0);
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    part = argv[1];
    wchar_t last[200000] = L"";
    int pages = 0, same = 0;
    for (int tick = 0; tick < 1200 && pages < 12; ++tick) {
        Sleep(250);
        found = NULL;
        EnumWindows(FindTop, 0);
        if (!found) {
            if (pages > 0) break;  /* the installer has ended */
            continue;
        }
        page[0] = 0;
        EnumChildWindows(found, Collect, 0);
        if (wcscmp(page, last) == 0) {
            /* The same page for a while (the installation runs): press on. */
            if (++same < 8) continue;
        } else {
            /* A new page: read again once it is drawn whole. */
            Sleep(1000);
            page[0] = 0;
            EnumChildWindows(found, Collect, 0);
            same = 0;
            wcscpy(last, page);
            printf("PAGE %d\n", ++pages);
            Print(page);
            fflush(stdout);
        }
        HWND next = GetDlgItem(found, 1);
        if (next && IsWindowEnabled(next)) {
            EnumChildWindows(found, ClearRunBox, 0);
            SendMessageW(next, BM_CLICK, 0, 0);
        }
        same = 0;
    }
    printf("END %d\n", pages);
    return 0;
}
