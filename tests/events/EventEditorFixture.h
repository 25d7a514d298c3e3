#pragma once

#include "tests/editors/EditorFixture.h"

#include "ftora700/clsEvent.h"

#include <functional>
#include <memory>

// Stores the event and hands back a copy read from the database, as the editor is given one.
inline std::shared_ptr<clsEvent> storeAndLoad(clsEvent &e)
{
    e.ApplyEdit();
    auto loaded = std::make_shared<clsEvent>();
    loaded->Load(e.EventNum());
    return loaded;
}

// The record-editor fixture opening an event in the event editor; the hook plays the user.
class EventEditorFixture : public EditorTest {
protected:
    int open(std::shared_ptr<clsEvent> event, const std::function<void(QWidget *)> &user)
    {
        return edit(QStringLiteral("frmEvent"), std::move(event), user);
    }
};
