/*
 * Builds the exit dialog from a scene file, shows and hides it by playing its timeline, and turns
 * touches into button actions. attach has to come first, since load refuses to build without an
 * owner; one of the two build methods then fills root_ and the button pointers that open, touch
 * and close work on. shown_ makes open and close take turns, so a second open, or a close with
 * nothing open, does nothing.
 */
#include "host/ExitDialog.h"

#include "base/Random.h"
#include "base/loadAd.h"
#include "host/GrownUpGate.h"
#include "host/PromotionDocuments.h"
#include "host/SendMessageWithParams.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/texture.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"
#include "stage/ui/menu.h"

void ExitDialog::attach(loadAd* owner, stage::Layer* sceneLayer, stage::Menu* menu, bool onMain) {
    owner_ = owner;
    sceneLayer_ = sceneLayer;
    menu_ = menu;
    onMain_ = onMain;
}

bool ExitDialog::load(const char* file) {
    stage::Node* root = stage::SceneFile::createNode(file);
    stage::Timeline* timeline = stage::SceneFile::createTimeline(file);
    if (!root || !owner_) return false;
    root->setPosition(320, 480);
    root->setAnchorPoint(stage::Vec2(0.5f, 0.5f));
    root->setGlobalZOrder(20);
    owner_->addChild(root, 0);
    // The timeline is started on the root and parked on frame 0; open and close later play its
    // named parts "exitIn" and "exitOut".
    if (timeline) {
        root->runAction(timeline);
        timeline->gotoFrameAndPause(0);
    }
    root_ = root;
    timeline_ = timeline;
    stage::Node* text = root->getChildByName("text");
    if (!text) {
        stage::logWarning("exit dialog: %s has no \"text\"", file);
        // root_ is already set, so this still counts as built; the buttons stay null and touch
        // finds nothing to hit.
        return true;
    }
    if (stage::Node* question = text->getChildByName("Sprite_1")) question->setPositionY(question->getPositionY() + 80);
    yes_ = text->getChildByName<stage::Sprite*>("yes");
    no_ = text->getChildByName<stage::Sprite*>("no");
    return true;
}

bool ExitDialog::buildDefault() { return load("exitMenu.csb"); }

bool ExitDialog::buildPromotion() {
    stage::Settings* settings = stage::Settings::getInstance();
    const ExitDocument doc = parseExitDocument(settings->getStringForKey("rulesExitMetaResponce", "NULL"));
    // The document and the sheet are both checked before load adds a node, so a refusal here
    // leaves nothing to undo before the default form is built.
    for (const std::string& id : doc.appIds)
        if (id.empty()) {
            stage::logWarning("exit dialog: the exit document does not name four apps; no promotion");
            return false;
        }
    const std::string imagePath = settings->getStringForKey("exitImagePath", "NULL");
    stage::Sprite* sheet = imagePath == "NULL" ? nullptr : stage::Sprite::create(imagePath);
    stage::Texture2D* icons = sheet ? sheet->getTexture() : nullptr;
    // Two cells of 200 each way: a sheet 400 by 400 passes, one 400 by 399 is refused because its
    // second row would be cut short.
    if (!icons || icons->getContentSize().width < 2 * kIconSize || icons->getContentSize().height < 2 * kIconSize) {
        stage::log("exit dialog: no 2 x 2 icon sheet at %s; no promotion", imagePath.c_str());
        return false;
    }
    if (!load("exitMenuPort.csb")) return false;
    appIds_ = doc.appIds;
    if (stage::Node* text = root_->getChildByName("text")) {
        rate_ = text->getChildByName<stage::Sprite*>("rateus");
        for (int c = 0; c < 2; ++c) {
            apps_[std::size_t(c)] = text->getChildByName<stage::Sprite*>("exitAd_" + std::to_string(c));
            if (apps_[std::size_t(c)]) apps_[std::size_t(c)]->setTexture(icons);
        }
    }
    // Both or neither: hasPromotion looks at apps_[0] alone, so a single button is dropped. The
    // dialog stays built with its other buttons.
    if (!apps_[0] || !apps_[1]) {
        apps_ = {};
        stage::logWarning("exit dialog: exitMenuPort.csb lacks \"text\" -> \"exitAd_0\" / \"exitAd_1\"");
    }
    showRow(0);
    return true;
}

// Cuts both app pictures from the shared sheet. Row 1 gives column 0 the cell at (0, 200) and
// column 1 the one at (200, 200); shownAppId reads the same row_ and gives ids 2 and 3, so picture
// and store page stay matched.
void ExitDialog::showRow(int row) {
    row_ = row;
    for (int c = 0; c < 2; ++c)
        if (apps_[std::size_t(c)])
            apps_[std::size_t(c)]->setTextureRect(
                stage::Rect(kIconSize * float(c), kIconSize * float(row), kIconSize, kIconSize));
}

void ExitDialog::open() {
    if (!root_ || shown_) return;
    // The row is drawn anew at each opening, before the dialog can take a touch that reads an id
    // from it.
    if (hasPromotion()) showRow(int(gameRandom() % 2));
    shown_ = true;
    stage::log("exit dialog: shown");
    SendMessageWithParams("hideAd", nullptr);
    if (stage::Layer* layer = sceneLayer_.get()) layer->setScaleY(1.0f);
    owner_->disableSceneTouch();
    if (timeline_) timeline_->play("exitIn", false);
    if (stage::Menu* menu = menu_.get()) menu->setEnabled(false);
}

void ExitDialog::close() {
    if (!root_ || !shown_) return;
    shown_ = false;
    stage::log("exit dialog: hidden");
    const bool loading = stage::Settings::getInstance()->getBoolForKey("isOnLoading", false);
    SendMessageWithParams("showAd", nullptr);
    stage::Layer* layer = sceneLayer_.get();
    owner_->setSceneScale(layer);
    // On the main menu or while loading, the two steps above are taken back: the host gets showAd
    // and then hideAd, and the layer returns to full height.
    if (onMain_ || loading) {
        SendMessageWithParams("hideAd", nullptr);
        if (layer) layer->setScaleY(1.0f);
    }
    // The callback captures the owner, not this dialog. The owner itself runs the action, so it is
    // there when the callback comes.
    loadAd* owner = owner_;
    owner_->runAction(stage::Sequence::create({
        stage::DelayTime::create(0.5f),
        stage::CallFunc::create([owner] { owner->enableSceneTouch(); }),
    }));
    if (timeline_) timeline_->play("exitOut", false);
    if (stage::Menu* menu = menu_.get()) menu->setEnabled(true);
}

// A bounding box is in the parent's coordinates, so the touch is converted to the parent's space,
// not the node's own. A button this form lacks is null and is never hit.
bool ExitDialog::hits(const stage::Node* node, const stage::Vec2& world) {
    if (!node || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

bool ExitDialog::touch(const stage::Vec2& world) {
    if (!shown_) return false;
    if (hits(no_.get(), world)) {
        close();
        return true;
    }
    if (hits(rate_.get(), world)) {
        // With the gate on, this only puts up the card; the dialog closes either way.
        GrownUpGate::openAddress(storeAddress(kOwnAppId));
        close();
        return true;
    }
    for (int c = 0; c < 2; ++c)
        if (hits(apps_[std::size_t(c)].get(), world)) {
            GrownUpGate::openAddress(storeAddress(shownAppId(c)));
            close();
            return true;
        }
    if (hits(yes_.get(), world)) {
        stage::log("exit dialog: yes, the game ends");
        stage::Director::getInstance()->end();
        return true;
    }
    // A touch beside the buttons is not taken and leaves the dialog open.
    return false;
}
