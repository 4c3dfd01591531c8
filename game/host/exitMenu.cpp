/*
 * Builds the exit dialog in one of two forms and opens or closes it on the back key. init reads
 * the stored flags, starts the promotion fetch and then either builds the default form at once or
 * waits for the exit document's answer. Both ways register the back key just before building, so
 * until then the key does nothing here. Touches are taken only while the dialog shows.
 */
#include "host/exitMenu.h"

#include "base/SceneFactory.h"
#include "base/SceneListeners.h"
#include "host/BackKeyListener.h"
#include "host/PromotionLinks.h"
#include "host/SendMessageWithParams.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/platform/log.h"
#include "stage/scene/layer.h"
#include "stage/storage/settings.h"

exitMenu* exitMenu::createExitMenu(stage::Menu* menu, stage::Layer* layer) { return create(menu, layer); }

exitMenu* exitMenu::create(stage::Menu* menu, stage::Layer* layer) {
    return SceneFactory::createLayer<exitMenu>(menu, layer);
}

exitMenu::~exitMenu() = default;

bool exitMenu::init(stage::Menu* menu, stage::Layer* layer) {
    if (!loadAd::init()) return false;
    menu_ = menu;
    layer_ = layer;
    stage::Settings* settings = stage::Settings::getInstance();
    onMain_ = settings->getBoolForKey("isOnMain", false);
    loading_ = settings->getBoolForKey("isOnLoading", false);
    exitImageReady_ = settings->getBoolForKey("downloadExitImageComplete", false);
    listenToTouches(this);
    dialog_.attach(this, layer, menu, onMain_);

    PromotionLinks::callForLinks();

    SendMessageWithParams("showAd", nullptr);
    setSceneScale(layer);
    // Undoes the two steps above for the main menu and the loading overlay: the ad is hidden again
    // and the scene gets its full height back.
    if (onMain_ || loading_) {
        SendMessageWithParams("hideAd", nullptr);
        if (layer) layer->setScaleY(1.0f);
    }

    disableSceneTouch();
    // The timer and the document's answer may come after this layer is gone, so the callbacks hold
    // it weakly and test it first.
    stage::WeakPtr<exitMenu> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(kGateSeconds),
        stage::CallFunc::create([self] {
            if (self) self->enableSceneTouch();
        }),
    }));

    if (!exitImageReady_) {
        loadDefault();
    } else if (!PromotionLinks::requestExitDocument([self](stage::HttpClient* client, stage::HttpResponse* response) {
                   if (self) self->onHttpRequestCompleted(client, response);
               })) {
        // No request went out, so no answer will come; calling the handler directly still gets the
        // dialog built.
        onHttpRequestCompleted(nullptr, nullptr);
    }
    return true;
}

void exitMenu::listenToBackKey() {
    // loadDefault can run after onHttpRequestCompleted has already registered the key; the test
    // keeps it to one listener, since two would open and close the dialog on one press.
    if (!keyListener_) keyListener_ = ::listenToBackKey(this);
}

void exitMenu::loadDefault() {
    listenToBackKey();
    if (!dialog_.buildDefault()) stage::logWarning("exit dialog: exitMenu.csb did not load; the back key does nothing");
}

void exitMenu::onHttpRequestCompleted(stage::HttpClient*, stage::HttpResponse*) {
    // loadDefault is public and may have built the dialog before the answer came; it is not built
    // twice.
    if (dialog_.isBuilt()) return;
    // The form is built from what the store holds, whatever this answer was:
    // the downloaded image belongs to the stored document.
    listenToBackKey();
    if (!dialog_.buildPromotion()) loadDefault();
}

void exitMenu::onExit() {
    // The listener is registered with the dispatcher, so it is removed there before the reference
    // is dropped.
    if (keyListener_) {
        stage::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener_.get());
        keyListener_.reset();
    }
    loadAd::onExit();
}

bool exitMenu::onTouchBegan(stage::Touch* touch, stage::Event*) {
    // While the dialog shows it takes every touch; otherwise the scene below gets them.
    if (!dialog_.isShown()) return false;
    dialog_.touch(touch->getLocation());
    return true;
}

void exitMenu::onKeyReleased(stage::KeyCode, stage::Event*) {
    if (dialog_.isShown())
        dialog_.close();
    else
        dialog_.open();
}
