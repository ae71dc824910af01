// Routes of the mini-games (level 1's and the level test scene's jar): each waits for the hint or
// the thing of a step and plays it as a child would, by taps, carries onto the targets (moving about
// there for the fills) and strokes.
#include "app/autoplay_routes.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "minigames/make_conch_popup.h"
#include "minigames/make_contactlenses_popup.h"
#include "minigames/make_crystal_popup.h"
#include "minigames/make_eyewash_popup.h"
#include "minigames/make_magic_popup.h"
#include "minigames/make_stars_popup.h"
#include "tools/ui_drag.h"
#include "ui/ui_touch_scale.h"

namespace autoplay {
namespace {
using namespace engine;

// Looks at the hint's own switch only, not at its parents'.
bool Showing(const Ref<RectTransform>& hint) { return hint && hint->gameObject().activeSelf(); }
// The scale test holds back until a thing that grows in has practically its full size. A null is
// simply not in sight.
bool InSight(const Transform* t) { return t && t->gameObject().activeInHierarchy() && t->localScale().x > 0.99f; }
// A thing that can be picked up now.
bool Draggable(const Ref<GameObject>& thing) {
    // An empty `thing` or one without a UGUIDrag counts as not draggable, so the waits can ask
    // before the thing exists.
    Ref<UGUIDrag> drag = thing ? thing->GetComponent<UGUIDrag>() : Ref<UGUIDrag>();
    return drag && drag->enabled() && drag->canDrag() && !drag->isBacking();
}
bool Draggable(const Ref<Transform>& thing) { return thing && Draggable(Ref<GameObject>(&thing->gameObject())); }
// The waits use this as the sign that a thing has reached its place. Half a unit of slack is
// allowed: for 200, an x of 199.6 has arrived and 199.4 has not.
bool ArrivedAtX(const Ref<GameObject>& o, float x) {
    return o && std::abs(o->transform().localPosition().x - x) < 0.5f;
}
// An empty root gives an empty Ref, which Draggable, InSight and DragOnto all take, so callers
// need not test the root first.
Ref<Transform> Below(const Ref<GameObject>& root, const std::string& path) {
    return root ? Ref<Transform>(root->transform().Find(path)) : Ref<Transform>();
}
Ref<Transform> Of(const Ref<GameObject>& go) { return go ? Ref<Transform>(&go->transform()) : Ref<Transform>(); }
// The first child that still takes a tap.
Ref<Transform> FirstPressable(const Ref<GameObject>& parent) {
    if (!parent) return {};
    for (Transform* t : parent->transform().children())
        if (Ref<UITouchScale> press = t->GetComponent<UITouchScale>(); press && press->enabled()) return t;
    return {};
}
// The first child that can be picked up.
Ref<Transform> FirstDraggable(const Ref<Transform>& parent) {
    // Inactive children are passed over even if their drag is enabled, as they can't be touched.
    if (!parent) return {};
    for (Transform* t : parent->children())
        if (t->gameObject().activeInHierarchy() && Draggable(&t->gameObject())) return t;
    return {};
}

// Eight stones tapped away, eight from the tray into the stove, the wand rubbed on the stove, the
// star that lights the fire, and three taps on the growing crystal.
Routine MakeCrystal(AutoPlayer& bot, Ref<MakeCrystalPopup> p) {
    // Here and in the routes below, `!p` ends the wait when the popup is gone; without it the
    // condition would read through an empty Ref. Whatever follows a wait must test `p` again for
    // the same reason.
    co_await bot.Until("waiting for the stones", [p] { return !p || Showing(p->handClickTip); });
    // The count is the popup's own, not one kept here, so a route started again goes on from where
    // the game stands: with getIndex at 3 the next step is "tap stone 4".
    while (p && p->getIndex < MakeCrystalPopup::kStones) {
        Ref<Transform> stone = FirstPressable(p->stones);
        // The stones may all be tapped before the count has caught up. The next wait then covers
        // the gap.
        if (!stone) break;
        co_await bot.TapOn(stone, "tap stone " + std::to_string(p->getIndex + 1));
    }
    co_await bot.Until("waiting for the tray", [p] { return !p || Showing(p->handTip); });
    while (p && p->hoverIndex < MakeCrystalPopup::kStones) {
        const Ref<Transform> tray = Below(p->canvasButtom, "toolUI");
        co_await bot.Until("waiting for a stone in the tray", [p, tray] { return !p || FirstDraggable(tray); });
        // hoverIndex is read right below, so a closed popup has to end the route here.
        if (!p) co_return;
        // Remembered before the drag: the wait after it ends when hoverIndex moves off this value.
        // Without that wait the next pass could carry another stone before this one was counted.
        const int dropped = p->hoverIndex;
        co_await bot.DragOnto(FirstDraggable(tray), Of(p->stove), 6,
                              "carry stone " + std::to_string(dropped + 1) + " into the stove");
        co_await bot.Until("waiting for the stone to land", [p, dropped] { return !p || p->hoverIndex != dropped; });
    }
    // One carry rubs for 300 frames, and the loop repeats it until magicV reaches 1. The step
    // keeps its name through the repeats, so a rub that brings nothing still runs into the stall
    // limit.
    co_await bot.Until("waiting for the wand", [p] { return !p || p->magicTool->transform().localScale().x > 0.99f; });
    while (p && p->magicV < 1) co_await bot.DragOnto(Of(p->magicTool), Of(p->stove), 300, "rub the wand on the stove");
    co_await bot.Until("waiting for the star", [p] { return !p || Showing(p->handClickTip); });
    if (p) co_await bot.TapOn(Of(p->starBtn), "tap the star");
    for (int tap = 1; p && tap <= MakeCrystalPopup::kCrystalTaps; ++tap) {
        // Waiting for showClickIndex keeps the taps in step with the popup: tap 1 needs 0, tap 3
        // needs 2, so a tap is not sent before the one ahead of it has counted.
        co_await bot.Until("waiting for the crystal", [p, tap] {
            return !p || (Showing(p->handClickTip) && p->showClickIndex == tap - 1);
        });
        if (p) co_await bot.TapOn(Of(p->crystal), "tap the crystal, " + std::to_string(tap));
    }
    // The route ends here with the popup still open. Its closing changes the sight and brings the
    // next route; if it stays open, the player's stall watch starts this route again.
    bot.Step("waiting for the mini-game to close");
}

// The knife on the lump, the four pieces into the crusher, its start button, the honey, petal,
// stardust and water into the bowl, the wand stirring, the two lids, two pours and the case.
Routine MakeContactlenses(AutoPlayer& bot, Ref<MakeContactlensesPopup> p) {
    // Both signs are needed, the knife in its place and the hint shown. The cutting below then
    // repeats, 220 rub frames a carry, until knifeV reaches 1.
    co_await bot.Until("waiting for the knife",
                       [p] { return !p || (ArrivedAtX(p->knifeTool, 200) && Showing(p->handTip)); });
    while (p && p->knifeV < 1) co_await bot.DragOnto(Of(p->knifeTool), Of(p->debris), 220, "cut the lump");
    for (const char* piece : {"t1", "t2", "t3", "t4"}) {
        // Asked for each piece by itself, since a piece may become draggable later than the one
        // before it.
        co_await bot.Until("waiting for piece " + std::string(piece),
                           [p, piece] { return !p || Draggable(Below(p->debris, piece)); });
        if (p) co_await bot.DragOnto(Below(p->debris, piece), Of(p->crusher), 4, "drop piece " + std::string(piece));
    }
    co_await bot.Until("waiting for the start button", [p] {
        // The hint alone does not tell which button is meant, so the start button itself must be
        // in sight too.
        return !p || (Showing(p->handClickTip) && InSight(Below(p->crusher, "startBtn").get()));
    });
    if (p) co_await bot.TapOn(Below(p->crusher, "startBtn"), "tap start");
    // The holder's position is what is waited for, but the child "honey" inside it is what gets
    // carried. The bowl must be there as well, being the target.
    co_await bot.Until("waiting for the honey",
                       [p] { return !p || (ArrivedAtX(p->honey, 100) && InSight(Of(p->bowl).get())); });
    if (p) co_await bot.DragOnto(Below(p->honey, "honey"), Of(p->bowl), 4, "pour the honey");
    // One wait on the common holder serves all three ingredients. Between the carries, DragOnto's
    // own settling holds the next one back until the input has been applied and the item is still.
    co_await bot.Until("waiting for the ingredients", [p] { return !p || ArrivedAtX(p->bottom2, -20); });
    for (const char* item : {"petal", "stardust", "water_bottle"})
        if (p) co_await bot.DragOnto(Below(p->bottom2, item), Of(p->bowl), 4, "into the bowl: " + std::string(item));
    // Stirring works like the wand in MakeCrystal: carries of 270 rub frames, repeated until
    // magicV reaches 1.
    co_await bot.Until("waiting for the wand", [p] { return !p || ArrivedAtX(p->magicTool, 200); });
    while (p && p->magicV < 1) co_await bot.DragOnto(Of(p->magicTool), Of(p->bowl), 270, "stir with the wand");
    // The second lid comes first. Each wait looks at its own lid, so the hint shown for one does
    // not set off a tap on the other before that is in sight.
    for (const char* lid : {"lid2", "lid1"}) {
        co_await bot.Until("waiting for " + std::string(lid), [p, lid] {
            return !p || (Showing(p->handClickTip) && InSight(Below(p->contact, lid).get()));
        });
        if (p) co_await bot.TapOn(Below(p->contact, lid), "open " + std::string(lid));
    }
    // The same bowl is carried twice. Its being draggable again is the sign that the next pour can
    // start.
    for (int pour = 1; p && pour <= 2; ++pour) {
        co_await bot.Until("waiting for the bowl, pour " + std::to_string(pour),
                           [p] { return !p || Draggable(p->bowl); });
        if (p) co_await bot.DragOnto(Of(p->bowl), Of(p->contact), 4, "pour " + std::to_string(pour));
    }
    co_await bot.Until("waiting for the case", [p] { return !p || InSight(Below(p->contact, "open").get()); });
    if (p) co_await bot.TapOn(Below(p->contact, "open"), "close the case");
    bot.Step("waiting for the mini-game to close");
}

// The bottle opened and filled, the pearls ground, poured and shaken, the drops and the lenses.
Routine MakeEyewash(AutoPlayer& bot, Ref<MakeEyewashPopup> p) {
    // The hint shows when the popup takes the tap; openClick itself is not tested.
    co_await bot.Until("waiting for the bottle", [p] { return !p || Showing(p->handClickTip); });
    if (p) co_await bot.TapOn(Of(p->openClick), "open the bottle");
    co_await bot.Until("waiting for the honey", [p] { return !p || ArrivedAtX(p->honey, 150); });
    if (p) co_await bot.DragOnto(Below(p->honey, "honey"), Of(p->bottle), 4, "pour the honey");
    // Each ingredient has its own resting x, and arriving there is what marks its turn: 150 for
    // the honey, 200 for the rose water.
    co_await bot.Until("waiting for the rose water", [p] { return !p || ArrivedAtX(p->roseTool, 200); });
    if (p) co_await bot.DragOnto(Of(p->roseTool), Of(p->bottle), 4, "pour the rose water");
    co_await bot.Until("waiting for the pearls", [p] { return !p || ArrivedAtX(p->bottom, -20); });
    // The pearls share one holder, so its arrival above is enough for all three.
    for (const char* pearl : {"pearl1", "pearl2", "pearl3"})
        if (p) co_await bot.DragOnto(Below(p->bottom, pearl), Of(p->bowl), 4, "into the bowl: " + std::string(pearl));
    // Grinding takes the longest carries here, 520 rub frames each, repeated until pestleV reaches
    // 1.
    co_await bot.Until("waiting for the pestle", [p] { return !p || ArrivedAtX(p->pestle, 200); });
    while (p && p->pestleV < 1) co_await bot.DragOnto(Of(p->pestle), Of(p->bowl), 520, "grind the pearls");
    // The bowl was a drop target until now and becomes the thing carried, so it is tested for
    // being draggable and not for its position.
    co_await bot.Until("waiting for the bowl", [p] { return !p || Draggable(p->bowl); });
    if (p) co_await bot.DragOnto(Of(p->bowl), Of(p->bottle), 4, "pour the bowl into the bottle");
    // The hand is what gets dragged, over the bottle, until handMoveV reaches 1; the bottle itself
    // is picked up only in the next step.
    co_await bot.Until("waiting for the shaking hand", [p] { return !p || InSight(Of(p->handMoveTool).get()); });
    while (p && p->handMoveV < 1) co_await bot.DragOnto(Of(p->handMoveTool), Of(p->bottle), 270, "shake the bottle");
    co_await bot.Until("waiting for the bottle to pick up", [p] { return !p || Draggable(p->bottle); });
    if (p) co_await bot.DragOnto(Of(p->bottle), Of(p->eyeTool), 4, "fill the eye drops");
    // The number in the step's name makes the second drop a new step, so the stall clock starts
    // again for it.
    for (int drop = 1; p && drop <= 2; ++drop) {
        co_await bot.Until("waiting for the eye drops, " + std::to_string(drop),
                           [p] { return !p || Draggable(p->eyeTool); });
        if (p) co_await bot.DragOnto(Of(p->eyeTool), Below(p->mia, "target"), 4, "eye drop " + std::to_string(drop));
    }
    // Only the second lens is waited for, though the first is carried before it; DragOnto settles
    // on each in turn.
    co_await bot.Until("waiting for the lenses", [p] { return !p || ArrivedAtX(p->lenses2Tool, 200); });
    if (p) co_await bot.DragOnto(Of(p->lenses1Tool), Below(p->mia, "target"), 4, "the first lens");
    if (p) co_await bot.DragOnto(Of(p->lenses2Tool), Below(p->mia, "target"), 4, "the second lens");
    bot.Step("waiting for the mini-game to close");
}

// Five controls stroked across as their hint goes (odd ones left to right), the sixth tapped.
Routine MakeConch(AutoPlayer& bot, Ref<MakeConchPopup> p) {
    for (int n = 1; p && n <= MakeConchPopup::kControls; ++n) {
        // The last control differs in both gesture and hint: it waits for handClickTip and is
        // tapped, while the others wait for handTip and are stroked.
        const bool tap = n == MakeConchPopup::kControls;
        co_await bot.Until("waiting for control " + std::to_string(n), [p, n, tap] {
            // Tested on its own line because Control is called through `p` right after.
            if (!p) return true;
            Ref<GameObject> control = p->Control(n);
            return control && InSight(&control->transform()) && Showing(tap ? p->handClickTip : p->handTip);
        });
        if (!p) co_return;
        // The odd controls 1, 3 and 5 are stroked left to right, the even ones 2 and 4 right to
        // left.
        if (tap) co_await bot.TapOn(Of(p->Control(n)), "tap control " + std::to_string(n));
        else co_await bot.Stroke(Of(p->Control(n)), n % 2 == 1, "stroke control " + std::to_string(n));
    }
    bot.Step("waiting for the mini-game to close");
}

// The shell tapped open, its six thorns onto the conch, the five charms onto their places.
Routine MakeMagic(AutoPlayer& bot, Ref<MakeMagicPopup> p) {
    co_await bot.Until("waiting for the shell", [p] { return !p || Showing(p->handClickTip); });
    if (p) co_await bot.TapOn(Of(p->openShellClick), "open the shell");
    co_await bot.Until("waiting for the thorns", [p] {
        // Looked up anew at each check, as the holder may not be there or not be active when the
        // wait begins. A scale above 0 is enough: Settle later waits for the growing to end.
        Ref<Transform> thorns = p ? Below(p->shell, "tools") : Ref<Transform>();
        return !p || (thorns && thorns->gameObject().activeInHierarchy() && thorns->lossyScale().x > 0 &&
                      Showing(p->handTip));
    });
    // Found while still in their holders: a drag takes them under the drag layer.
    std::vector<Ref<Transform>> thorns, charms;
    // With the popup gone the lists stay empty and the loops below do nothing.
    for (int n = 1; p && n <= MakeMagicPopup::kThorns; ++n)
        thorns.push_back(Below(p->shell, "tools/thorn" + std::to_string(n)));
    for (int n = 1; p && n <= MakeMagicPopup::kTools; ++n)
        charms.push_back(Below(p->moveTools, "tool" + std::to_string(n)));
    // The target is looked up once as well and shared by all the thorns.
    const Ref<Transform> conch = p ? Below(p->bg, "conch/slots/conch/conch") : Ref<Transform>();
    for (size_t n = 0; p && n < thorns.size(); ++n)
        co_await bot.DragOnto(thorns[n], conch, 4, "thorn " + std::to_string(n + 1) + " onto the conch");
    for (size_t n = 0; p && n < charms.size(); ++n) {
        const Ref<Transform> charm = charms[n];
        const int number = static_cast<int>(n) + 1;
        // moveIndex must have come to this charm's number, so charm 2 is not carried while the
        // popup is still at 1. The thorns above have no such order to keep.
        co_await bot.Until("waiting for charm " + std::to_string(number), [p, charm, number] {
            return !p || (charm && charm->gameObject().activeInHierarchy() && charm->lossyScale().x > 0 &&
                          p->moveIndex == number);
        });
        if (p)
            co_await bot.DragOnto(charm, Below(p->moveTargets, "target" + std::to_string(number)), 4,
                                  "charm " + std::to_string(number) + " onto its place");
    }
    bot.Step("waiting for the mini-game to close");
}

// Three stars to tap, then the wand rubbed on the jar until it glows (the level test scene).
Routine MakeStars(AutoPlayer& bot, Ref<MakeStarsPopup> p) {
    co_await bot.Until("waiting for the stars", [p] { return !p || Showing(p->handClickTip); });
    // Works like the stones in MakeCrystal: the popup's own count drives the loop, and running out
    // of pressable stars leaves it early.
    while (p && p->caught < MakeStarsPopup::kStars) {
        Ref<Transform> star = FirstPressable(p->stars);
        if (!star) break;
        co_await bot.TapOn(star, "tap star " + std::to_string(p->caught + 1));
    }
    // The end is told by the isFinish flag, so short carries of 40 rub frames are repeated and the
    // flag is looked at after each.
    co_await bot.Until("waiting for the wand", [p] { return !p || Showing(p->handTip); });
    while (p && !p->isFinish) co_await bot.DragOnto(&p->wand->transform(), Of(p->jar), 40, "rub the wand on the jar");
    bot.Step("waiting for the mini-game to close");
}

}  // namespace

// The class given to AddPopup is what the player searches for, and the text is the name the log
// shows. A route gets the very popup that was found, so its Ref goes empty with that popup and
// does not pass to a later one.
void AddMinigameRoutes(RouteTable& table) {
    table.AddPopup<MakeCrystalPopup>("MakeCrystalPopup", MakeCrystal);
    table.AddPopup<MakeContactlensesPopup>("MakeContactlensesPopup", MakeContactlenses);
    table.AddPopup<MakeEyewashPopup>("MakeEyewashPopup", MakeEyewash);
    table.AddPopup<MakeConchPopup>("MakeConchPopup", MakeConch);
    table.AddPopup<MakeMagicPopup>("MakeMagicPopup", MakeMagic);
    table.AddPopup<MakeStarsPopup>("MakeStarsPopup", MakeStars);
}

}  // namespace autoplay
