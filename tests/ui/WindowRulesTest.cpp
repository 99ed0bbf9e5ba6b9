// The small window rules: looks, keys, list titles, the sheet's Enter, notifications, records.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "ui/model/AppLook.h"
#include "ui/model/BrowseRecords.h"
#include "ui/model/KeyMap.h"
#include "ui/model/ListTitle.h"
#include "ui/model/SheetKeys.h"

namespace {
std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }
} // namespace

TEST(AppLook, StoredValueDecidesTheRibbonAndTheMark) {
    EXPECT_EQ(ReadAppLook(std::nullopt), 215u);
    EXPECT_EQ(ReadAppLook(212), 212u);
    EXPECT_EQ(ReadAppLook(999), 999u); // written back unchanged

    CAppLookStyle blue = ResolveAppLook(215, EOfficeStyle::Black);
    EXPECT_EQ(blue.art, ERibbonArt::Office);
    EXPECT_EQ(blue.office, EOfficeStyle::Blue);
    EXPECT_TRUE(blue.primary.has_value());

    CAppLookStyle native = ResolveAppLook(212, EOfficeStyle::Blue);
    EXPECT_EQ(native.art, ERibbonArt::Native);
    EXPECT_FALSE(native.primary.has_value());

    CAppLookStyle black = ResolveAppLook(216, EOfficeStyle::Blue);
    EXPECT_EQ(black.office, EOfficeStyle::Black);
    EXPECT_NE(*black.primary, *blue.primary);

    // An unknown look keeps the style the ribbon had and marks no Style item.
    CAppLookStyle unknown = ResolveAppLook(999, EOfficeStyle::Silver);
    EXPECT_EQ(unknown.art, ERibbonArt::Office);
    EXPECT_EQ(unknown.office, EOfficeStyle::Silver);
    for (unsigned item = 215; item <= 218; ++item) {
        EXPECT_FALSE(IsAppLookMarked(item, 999));
        EXPECT_FALSE(IsAppLookMarked(item, 212));
        EXPECT_EQ(IsAppLookMarked(item, 216), item == 216);
    }
}

TEST(KeyMap, FrameKeys) {
    struct Case {
        EFrameKey key;
        bool ctrl, shift, alt;
        EFrameAction action;
    };
    const Case cases[] = {
        {EFrameKey::Tab, true, false, false, EFrameAction::SwitchMainTab},
        {EFrameKey::Tab, true, true, false, EFrameAction::SwitchMainTab},
        {EFrameKey::Tab, false, true, false, EFrameAction::SwitchLowerTab},
        {EFrameKey::Tab, false, false, false, EFrameAction::None},
        {EFrameKey::Left, false, false, true, EFrameAction::Back},
        {EFrameKey::Right, false, false, true, EFrameAction::Next},
        {EFrameKey::Left, false, false, false, EFrameAction::None},
        {EFrameKey::Right, true, false, true, EFrameAction::None},
        {EFrameKey::F6, false, false, false, EFrameAction::NextPane},
        {EFrameKey::F6, false, true, false, EFrameAction::PreviousPane},
        {EFrameKey::F, false, false, true, EFrameAction::AppMenu},
        {EFrameKey::F, false, false, false, EFrameAction::None},
        {EFrameKey::Other, true, true, true, EFrameAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << " ctrl " << c.ctrl << " shift " << c.shift
                                        << " alt " << c.alt);
        EXPECT_EQ(MapFrameKey(c.key, c.ctrl, c.shift, c.alt), c.action);
    }
    EXPECT_TRUE(IsContextMenuKey(EFrameKey::Menu, false, false, false));
    EXPECT_TRUE(IsContextMenuKey(EFrameKey::F10, false, true, false));
    EXPECT_FALSE(IsContextMenuKey(EFrameKey::F10, false, false, false));
    EXPECT_FALSE(IsContextMenuKey(EFrameKey::Menu, true, false, false));
}

TEST(ListTitle, EveryKindNamesTheTreesProject) {
    CBrowseLocation location;
    location.strKeyword = u"red shoes";
    location.strCompetitor = u"example.com";
    const std::vector<CString> names = {u"First", u"Second"};
    const char* const expected[] = {
        "",
        "Second - Keywords",
        "Second - Competitors",
        "Second - Keyword: red shoes AdWords",
        "Second - Keyword: red shoes Search Result",
        "Second - Competitor: example.com AdWords",
        "Second - Competitor: example.com Search Result",
        "",
    };
    for (int kind = 0; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(U8(BuildListTitle(kind, 1, names, location)), expected[kind]);
    }
    EXPECT_EQ(U8(BuildListTitle(3, 0, names, CBrowseLocation())), "First - Keyword:  AdWords");
    ErrorLogSwitch log(false);
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(BuildListTitle(1, bad, names, location).IsEmpty());
    }
}

TEST(SheetKeys, EnterPressesOkOrFinishUnlessTheFocusTakesIt) {
    EXPECT_EQ(GetSheetEnterAction(false, EEnterFocus::Other), ESheetEnterAction::PressOk);
    EXPECT_EQ(GetSheetEnterAction(true, EEnterFocus::Other), ESheetEnterAction::PressFinish);
    for (bool wizard : {false, true}) {
        SCOPED_TRACE(wizard);
        EXPECT_EQ(GetSheetEnterAction(wizard, EEnterFocus::Button), ESheetEnterAction::PassOn);
        EXPECT_EQ(GetSheetEnterAction(wizard, EEnterFocus::TextWantsEnter), ESheetEnterAction::PassOn);
    }
}

TEST(BrowseRecords, NewRecordsAndDeepCopies) {
    CBrowseLocation location;
    EXPECT_EQ(location.nMode, eBrowseNothing);
    EXPECT_EQ(location.nProjectId, 0u);
    CListStatus status;
    EXPECT_EQ(status.nSortColumn, -1);
    EXPECT_TRUE(status.bDescending);
    EXPECT_EQ(status.nTopRow, -1);
    EXPECT_EQ(status.nSelectedRow, -1);
    CBrowseHistoryItem item;
    item.arrMainLists.resize(2);
    CBrowseHistoryItem copy = item;
    copy.arrMainLists[0].nSortColumn = 3;
    EXPECT_EQ(item.arrMainLists[0].nSortColumn, -1);

    for (int code : {1, 2, 100, 101, 102, 103, 200})
        EXPECT_TRUE(IsKnownNotifyCode(code)) << code;
    for (int code : {0, 3, 104, 201})
        EXPECT_FALSE(IsKnownNotifyCode(code)) << code;
    EXPECT_TRUE(IsDirectNotifyCode(MFN_MAIN_LIST_SELCHANGE));
    EXPECT_FALSE(IsDirectNotifyCode(MFN_PROJECT_SELECTED));
}
