/*
 * Drives the lens-making game, from breaking the lump to opening the filled case, as a chain of
 * handlers fired by drags and taps. A handler usually locks the tool that was used, plays its
 * tweens and, in the last completion callback, shows the next tool with a hand hint, so the tween
 * times set the pace. Progress lives in two fill values, for the knife and the wand, and three
 * counters, for pieces crushed, items in the bowl and pours. The counters are not reset here, so
 * one instance plays through once. Most lookups tolerate a missing part, but a callback that
 * depends on one may then not start the next step.
 */
#include "minigames/make_contactlenses_popup.h"

#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"
#include "levels/level1/level1.h"
#include "minigames/mini_game_parts.h"

using namespace engine;
using namespace minigame;

namespace {

// The index ties three tables together: piece i is named here, flies to kSpread[i] and comes to
// rest at kOnTray[i]. Adding or reordering a piece means changing all three, and kPieces with
// them.
constexpr const char* kPieceNames[] = {"t1", "t2", "t3", "t4"};

// Where the pieces fly when the lump breaks, and where they rest on the tray (lump space).
constexpr Vec3 kSpread[] = {{68, 103, 0}, {-64, 34, 0}, {40, -123, 0}, {-102, -156, 0}};
constexpr Vec3 kOnTray[] = {{-188.8f, -454.9f, 0}, {-32, -454, 0}, {112.1f, -454.6f, 0}, {217.3f, -452.6f, 0}};

// These are the slots whose colour is tinted to open, close or fill the case. They are distinct
// from the parts "lid1" and "lid2" under contact, which are scaled up as the places to tap.
constexpr const char* kLid1 = "contact_lenses/slots/lid1";
constexpr const char* kLid2 = "contact_lenses/slots/lid2";
constexpr const char* kLens1 = "contact_lenses/slots/contact_lenses1";
constexpr const char* kLens2 = "contact_lenses/slots/contact_lenses2";

}  // namespace

// The strings must match the names the template uses. The fill values and counters are left
// unbound, so they start from the zeros in the class.
void MakeContactlensesPopup::Bind(ClassBinder<MakeContactlensesPopup>& c) {
    c.field("knifeTool", &MakeContactlensesPopup::knifeTool)
        .field("debris", &MakeContactlensesPopup::debris)
        .field("bottom", &MakeContactlensesPopup::bottom)
        .field("crusher", &MakeContactlensesPopup::crusher)
        .field("fenmo", &MakeContactlensesPopup::fenmo)
        .field("bottom2", &MakeContactlensesPopup::bottom2)
        .field("bowl", &MakeContactlensesPopup::bowl)
        .field("magicTool", &MakeContactlensesPopup::magicTool)
        .field("contact", &MakeContactlensesPopup::contact)
        .field("canvasUI", &MakeContactlensesPopup::canvasUI)
        .field("honey", &MakeContactlensesPopup::honey)
        .operation("OnKnifeHover", &MakeContactlensesPopup::OnKnifeHover)
        .operation("OnDebrisHover", &MakeContactlensesPopup::OnDebrisHover)
        .operation("OnStartCrusher", &MakeContactlensesPopup::OnStartCrusher)
        .operation("OnHoneyHover", &MakeContactlensesPopup::OnHoneyHover)
        .operation("OnBowlObjHover", &MakeContactlensesPopup::OnBowlObjHover)
        .operation("OnWaterHover", &MakeContactlensesPopup::OnWaterHover)
        .operation("OnMagicHover", &MakeContactlensesPopup::OnMagicHover)
        .operation("OnOpenLid2", &MakeContactlensesPopup::OnOpenLid2)
        .operation("OnOpenLid1", &MakeContactlensesPopup::OnOpenLid1)
        .operation("OnBowlHover", &MakeContactlensesPopup::OnBowlHover)
        .operation("OnOpen", &MakeContactlensesPopup::OnOpen);
}

// Passes the result to level 1's view as OnContactlensesDone, through the level's page manager.
void MakeContactlensesPopup::ReportDone() {
    ReportTo<Level1::LevelPageManager>([](Level1::GameViewController& view) { view.OnContactlensesDone(); });
}

void MakeContactlensesPopup::OnStart() {
    MiniGamePopUp::OnStart();
    if (!canvasUI) return;
    SetScale(&canvasUI->transform(), 1);
    canvasUI->transform().SetLocalPosition({0, 0, 0});
}

void MakeContactlensesPopup::OnShow() {
    MiniGamePopUp::OnShow();
    Play("UI/tray_in");
    // The knife's arrival triggers the voice, the first hint and the fill bar, so without a knife
    // the popup opens with none of them.
    if (!knifeTool) return;
    BringIn(knifeTool->transform(), 200).OnComplete(this, [this] {
        Play("Vo/15");
        if (knifeTool && debris) ShowHandTip(knifeTool->transform().position(), debris->transform().position());
        // The bar is given the same name, "knifeTool", that OnKnifeHover passes to Fill; the two
        // must agree. The wand's bar follows the same pattern with "magicTool".
        ShowFillBar(progress, "knifeTool");
    });
}

void MakeContactlensesPopup::HintToBowl(const Transform& from) {
    if (bowl) ShowHandTip(from.position(), bowl->transform().position());
}

void MakeContactlensesPopup::HintToCase() {
    if (bowl && contact) ShowHandTip(bowl->transform().position(), contact->transform().position());
}

// ---- the knife breaks the lump ----

void MakeContactlensesPopup::OnKnifeHover(CollisionTriggerTool* tool) {
    // Hover events arrive repeatedly while the knife rubs; each adds a step, and the code below
    // runs when Fill reports the bar full.
    if (!tool || !Fill(knifeV, kKnifeStep, "knifeTool")) return;
    for (int i = 0; i < kPieces; ++i)
        if (Transform* piece = Part(debris, kPieceNames[i])) tween::LocalMove(*piece, kSpread[i], 0.6f);
    // Dragging is switched off before the tool is moved, so the player's pointer and the tweens do
    // not pull it in two directions.
    DragOff(*tool);
    Back(*tool);
    SendOut(tool->transform());
    Play("UI/tray_out");
    if (bottom) {
        SetScale(&bottom->transform(), 1);
        tween::LocalMoveX(bottom->transform(), -20, 0.6f);
    }
    for (const char* name : kPieceNames)
        if (Transform* piece = Part(debris, name)) PlayParticles(Ref<GameObject>(&piece->gameObject()), "");
    for (int i = 0; i < kPieces; ++i) {
        Transform* piece = Part(debris, kPieceNames[i]);
        if (!piece) continue;
        // The delay equals the 0.6 s of the spread above, so the two moves run end to end on the
        // same piece: t1 flies to (68, 103), then from there to (-188.8, -454.9). The turn and the
        // shrink share that second leg.
        tween::LocalMove(*piece, kOnTray[i], 0.6f).SetDelay(0.6f);
        // t1 turns a quarter one way, t2 and t3 the other, and t4 keeps its angle.
        if (i == 0) tween::LocalRotate(*piece, {0, 0, 90}, 0.6f).SetDelay(0.6f);
        if (i == 1 || i == 2) tween::LocalRotate(*piece, {0, 0, -90}, 0.6f).SetDelay(0.6f);
        tween::Scale(*piece, 0.7f, 0.6f).SetDelay(0.6f);
    }
    if (!crusher) return;
    SetScale(&crusher->transform(), 1);
    // The crusher arrives 0.6 + 0.8 = 1.4 s after the break, while the pieces are at rest after
    // 1.2 s. Enabling their drag in this callback therefore cannot interrupt their flight.
    tween::LocalMoveY(crusher->transform(), -107, 0.8f).SetDelay(0.6f).OnComplete(this, [this] {
        for (const char* name : kPieceNames)
            if (Transform* piece = Part(debris, name))
                if (Ref<UGUIDrag> drag = piece->GetComponent<UGUIDrag>()) drag->SetEnabled(true);
        if (Transform* last = Part(debris, "t4")) ShowHandTip(last->position(), WorldOf(crusher, "target"));
        Play("Vo/16");
    });
}

// ---- the pieces go into the crusher ----

void MakeContactlensesPopup::OnDebrisHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    OnGoodMusic();
    Play("UI/fly");
    Transform& piece = tool->transform();
    const Ref<Collider2D> into = tool->currentCollider();
    // The piece jumps into the collider it was dropped on; with none recorded it hops on the spot
    // while it shrinks.
    tween::Jump(piece, into ? into->transform().position() : piece.position(), 1, 1, 0.6f);
    Ref<GameObject> pieceObject(&piece.gameObject());
    // The callback captures the piece's own reference and nothing of the popup, as stopping the
    // particles needs no popup state.
    tween::Scale(piece, 0, 0.6f).OnComplete([pieceObject] { StopParticles(pieceObject, ""); });
    // Counts drops, not which piece it was: the first three give 1 to 3 and return, the fourth
    // gives 4 and clears the tray, shows the start button and brings in the powder.
    if (++debrisIndex < kPieces) return;
    Play("UI/tray_in");
    if (bottom) tween::LocalMoveX(bottom->transform(), 950, 1);
    if (Transform* start = Part(crusher, "startBtn")) {
        SetScale(start, 1);
        ShowHandClickTip(start->position());
    }
    if (fenmo) {
        SetScale(&fenmo->transform(), 1);
        tween::LocalMoveX(fenmo->transform(), 0, 0.5f);
    }
}

// ---- crushing ----

void MakeContactlensesPopup::OnStartCrusher() {
    HideHandClickTip();
    if (Ref<Bone2D::Armature> machine = ArmatureOf(crusher)) machine->PlayAnimationByIndex(1);
    // The machine sound is spread over the 2 s of the powder's fill, at half-second steps.
    for (float at : {0.0f, 0.5f, 1.0f, 1.5f}) Play("Sounds/machine", at);
    Play("Sounds/sand", 0.5f);
    Ref<Image> powder = ImageAt(fenmo, "fenmo");
    // The fill below is the clock of this step; without its image nothing would bring the honey or
    // the bowl.
    if (!powder) return;
    tween::ToColor(*powder, kOpaque, 2);
    // Colour and fill both take 2 s, but the completion hangs on the fill alone. When it ends the
    // machine goes back to animation 0 and leaves.
    tween::FillAmount(*powder, 1, 2).OnComplete(this, [this] {
        if (Ref<Bone2D::Armature> machine = ArmatureOf(crusher)) machine->PlayAnimationByIndex(0);
        if (crusher) tween::LocalMoveX(crusher->transform(), 850, 0.6f);
        if (fenmo) {
            tween::LocalMoveY(fenmo->transform(), 15.8f, 0.6f);
            // The bowl is shown and the powder hidden in the same callback, bowl first, so there
            // is no moment with neither on screen.
            tween::Scale(fenmo->transform(), 1.65f, 0.6f).OnComplete(this, [this] {
                if (bowl) SetScale(&bowl->transform(), 1);
                if (fenmo) SetScale(&fenmo->transform(), 0);
            });
        }
        if (!honey) return;
        SetScale(&honey->transform(), 1);
        // The honey's slide and the powder's growth both last 0.6 s, so the hint towards the bowl
        // comes as the bowl appears.
        tween::LocalMoveX(honey->transform(), 100, 0.6f).SetEase(Ease::OutBack).OnComplete(this, [this] {
            if (Transform* tool = Part(honey, "honey")) HintToBowl(*tool);
        });
    });
}

// ---- honey, the two ingredients and the water ----

void MakeContactlensesPopup::OnHoneyHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    // The callbacks run later, over several tweens, so they hold a checked reference instead of
    // the raw pointer.
    Ref<CollisionTriggerTool> honeyTool(tool);
    tween::LocalMove(tool->transform(), {43.9f, 273.9f, 0}, 0.5f).OnComplete(this, [this, honeyTool] {
        Play("Sounds/foam");
        if (honeyTool) PlayParticles(Ref<GameObject>(&honeyTool->gameObject()), "par");
        Ref<Image> honeyInBowl = ImageAt(bowl, "obj/honey");
        if (!honeyInBowl) return;
        // The honey in the bowl fades in for 2 s before the jar goes back, and the ingredient tray
        // starts 0.2 s after that. From the drop to the next hint takes 0.5 + 2 + 0.2 + 0.6 = 3.3
        // s.
        tween::Fade(*honeyInBowl, 1, 2).OnComplete(this, [this, honeyTool] {
            Play("UI/tray_out");
            if (honeyTool) Back(*honeyTool);
            if (honey) tween::LocalMoveX(honey->transform(), 850, 0.6f);
            if (!bottom2) return;
            SetScale(&bottom2->transform(), 1);
            tween::LocalMoveX(bottom2->transform(), -20, 0.6f)
                .SetDelay(0.2f)
                .SetEase(Ease::OutBack)
                .OnComplete(this, [this] {
                    if (bottom2) HintToBowl(bottom2->transform());
                });
        });
    });
}

void MakeContactlensesPopup::OnBowlObjHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    Play("UI/fly");
    // The dragged object's name picks its twin in the bowl, so a tool called "a" needs a child
    // "obj/a". The twin is shown once the jump has landed, which makes the tool seem to become it.
    const std::string inBowl = "obj/" + tool->gameObject().name();
    tween::Scale(tool->transform(), 0, 0.6f);
    tween::Jump(tool->transform(), WorldOf(bowl, inBowl), 1, 1, 0.6f).OnComplete(this, [this, inBowl] {
        SetScale(Part(bowl, inBowl), 1);
    });
    // Counted at the drop, without waiting for the jump.
    OnBowlInDone();
}

void MakeContactlensesPopup::OnWaterHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    Ref<CollisionTriggerTool> bottle(tool);
    tween::LocalMove(tool->transform(), {85, 198, 0}, 0.5f).OnComplete(this, [this, bottle] {
        if (!bottle) return;
        Play("Sounds/botton_open");
        Ref<GameObject> bottleObject(&bottle->gameObject());
        Ref<Bone2D::Armature> character = ArmatureOf(bottleObject);
        if (!character) return;
        // The animation callback is not given an owner as the tweens are, so it carries its own
        // reference to the popup and tests it first. The tweens started inside take self.get() as
        // owner.
        Ref<MakeContactlensesPopup> self(this);
        character->PlayAnimationByIndex(1, [self, bottle, bottleObject, character] {
            if (!self || !bottle) return;
            tween::LocalRotate(bottle->transform(), {0, 0, 110}, 0.5f).OnComplete(self.get(), [self, bottle, bottleObject, character] {
                Play("Sounds/add_water");
                PlayParticles(bottleObject, "par");
                if (character) character->PlayAnimationByIndex(2);
                // The water in the bowl rises from 0.5 s to 2.5 s, while the bottle empties from 0
                // to 2 s. The step is counted when the bottle is empty, half a second before the
                // fade ends.
                if (Ref<Image> water = ImageAt(self->bowl, "obj/water")) tween::Fade(*water, 1, 2).SetDelay(0.5f);
                TintSlot(bottleObject, "bottle/slots/water", kClear, 2).OnComplete(self.get(), [self, bottle, character] {
                    if (character) character->PlayAnimationByIndex(0);
                    if (bottle) Back(*bottle);
                    Play("UI/tray_out");
                    self->OnBowlInDone();
                });
            });
        }, 0);
    });
}

void MakeContactlensesPopup::OnBowlInDone() {
    OnGoodMusic();
    // The two ingredients and the water share this counter and may come in whatever order; the
    // third call brings the wand. Its 1 s delay lets the old tray leave first.
    if (++bowlIndex < kBowlItems) return;
    if (bottom2) tween::LocalMoveX(bottom2->transform(), 950, 1);
    Play("UI/tray_in", 1);
    if (!magicTool) return;
    SetScale(&magicTool->transform(), 1);
    tween::LocalMoveX(magicTool->transform(), 200, 0.6f).SetDelay(1).SetEase(Ease::OutBack).OnComplete(this, [this] {
        if (magicTool) HintToBowl(magicTool->transform());
        ShowFillBar(progress, "magicTool");
    });
}

// ---- stirring ----

void MakeContactlensesPopup::OnMagicHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    const bool full = Fill(magicV, kMagicStep, "magicTool");
    // Set before the test for full, so the last event also updates the picture. The alpha follows
    // the stirring: a magicV of 0.5 leaves the water half transparent. This image is "water", not
    // the "obj/water" that was poured.
    if (Ref<Image> water = ImageAt(bowl, "water")) water->SetColor(kOpaque.WithAlpha(magicV));
    if (!full) return;
    DragOff(*tool);
    Back(*tool);
    SendOut(tool->transform());
    Play("NPC/ff_nicejob");
    if (!bowl) return;
    // The bowl moves aside before the case grows, and the lid can be tapped once the case has its
    // full size.
    tween::LocalMove(bowl->transform(), {165, -300, 0}, 0.6f).SetDelay(0.2f).OnComplete(this, [this] {
        if (!contact) return;
        tween::Scale(contact->transform(), 1, 0.6f).SetEase(Ease::OutBack).OnComplete(this, [this] {
            if (Transform* lid = Part(contact, "lid2")) {
                ShowHandClickTip(lid->position());
                SetScale(lid, 1);
            }
        });
    });
}

// ---- the lens case ----

void MakeContactlensesPopup::OnOpenLid2() {
    Play("Sounds/lid");
    HideHandClickTip();
    // Lid 1 becomes tappable after lid 2 has faded for 1 s, which fixes the order in which they
    // open.
    TintSlot(contact, kLid2, kClear, 1).OnComplete(this, [this] {
        if (Transform* lid = Part(contact, "lid1")) {
            ShowHandClickTip(lid->position());
            SetScale(lid, 1);
        }
    });
}

void MakeContactlensesPopup::OnOpenLid1() {
    Play("Sounds/lid");
    HideHandClickTip();
    TintSlot(contact, kLid1, kClear, 1).OnComplete(this, [this] {
        HintToCase();
        // The bowl's drag is enabled once the second lid has faded, together with the hint that
        // asks for the pour.
        if (bowl)
            if (Ref<UGUIDrag> drag = bowl->GetComponent<UGUIDrag>()) drag->SetEnabled(true);
        Play("Vo/17");
    });
}

void MakeContactlensesPopup::OnBowlHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    tween::LocalRotate(tool->transform(), {0, 0, 55}, 0.6f);
    // The post-increment makes the first call see 0 and pass true; the second sees 1 and passes
    // false, which ends the pouring.
    PourInto(*tool, bowlHoverIndex++ == 0);
}

void MakeContactlensesPopup::PourInto(CollisionTriggerTool& tool, bool first) {
    Ref<CollisionTriggerTool> pourer(&tool);
    // The first pour goes over lens 2 and the second over lens 1, each with its own spot; the slot
    // tinted below must match the spot chosen here.
    const Vec3 over = first ? Vec3{60.8f, 220.7f, 0} : Vec3{173, 178, 0};
    tween::LocalMove(tool.transform(), over, 0.5f).OnComplete(this, [this, pourer, first] {
        Play("Sounds/add_water");
        PlayParticles(bowl, "par");
        TintSlot(contact, first ? kLens2 : kLens1, kOpaque, 1).OnComplete(this, [this, pourer, first] {
            if (pourer) Back(*pourer);
            if (first) {
                // Dragging returns half a second after the bowl is sent back, so the player does
                // not grab it straight away; the hint then asks for the second pour.
                StartRoutine(DelayCallBack(0.5f, [this, pourer] {
                    if (pourer) DragOn(*pourer);
                    HintToCase();
                }));
                return;
            }
            if (pourer) SendOut(pourer->transform());
            Play("UI/tray_out");
            // Both lids become opaque again over 1 s, closing the case.
            TintSlot(contact, kLid1, kOpaque, 1);
            TintSlot(contact, kLid2, kOpaque, 1);
            PlayParticles(contact, "par");
            Play("Sounds/deliver", 1);
            // The 4 s wait outlasts the 1 s lid tint, so the lens slots change their display when
            // the case is already closed, and OnOpen then reveals them.
            StartRoutine(DelayCallBack(4, [this] {
                if (Transform* open = Part(contact, "open")) {
                    ShowHandClickTip(open->position());
                    SetScale(open, 1);
                }
                ShowSlotDisplay(contact, kLens1, 1);
                ShowSlotDisplay(contact, kLens2, 1);
            }));
        });
    });
}

void MakeContactlensesPopup::OnOpen() {
    Play("NPC/ff_nice", 0.6f);
    Play("Sounds/lid");
    HideHandClickTip();
    // Both lids fade together this time. The finish routine starts alongside and not from a
    // callback, and the 1.8 s of FinishDelay is longer than the 1 s fade.
    TintSlot(contact, kLid1, kClear, 1);
    TintSlot(contact, kLid2, kClear, 1);
    StartRoutine(DelayFinish());
}
