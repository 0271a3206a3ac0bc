#pragma once

class ccCustomPopup;

// A host that fills a popup's rows just before each opening.
class ccCustomPopupController {
public:
    virtual ~ccCustomPopupController() = default;
    virtual void PopupIsAboutToOpen(ccCustomPopup* popup) = 0;
};
