#pragma once
// Small physics scenes built in code.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace nyx::test {

/// Records trigger and collision callbacks as "enter NAME", "exit NAME", "hit NAME". The record
/// outlives the component (callbacks reach a component that is being destroyed).
class EventLog : public Component {
    NYX_COMPONENT(EventLog)
public:
    std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();
    const std::vector<std::string>& log() const { return *record; }
    void OnTriggerEnter(Collider& c) override { record->push_back("enter " + c.gameObject()->name); }
    void OnTriggerExit(Collider& c) override { record->push_back("exit " + c.gameObject()->name); }
    void OnCollisionEnter(Collision& c) override {
        record->push_back("hit " + c.collider->gameObject()->name);
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (auto& l : *record)
            n += l == entry;
        return n;
    }
};

inline BoxCollider* AddBox(Scene& s, const std::string& name, Vector3 pos, Vector3 size,
                           bool trigger = false) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

}  // namespace nyx::test
