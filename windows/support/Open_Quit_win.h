#pragma once

// The window shown when no data file is open, in the least form the data
// file's life cycle needs until the support windows arrive: whether it is
// shown. Its buttons (new file, open, show backups, sign in, quit) come with
// the window itself.
class Open_Quit_win {
public:
    void ShowModal() {
        Visible = true;
        ++TimesShown;
    }
    void Hide() { Visible = false; }
    bool Visible = false;
    int TimesShown = 0;
};
