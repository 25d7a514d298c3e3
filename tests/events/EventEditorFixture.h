#pragma once

#include "tests/editors/EditorFixture.h"

#include "ftora700/clsAccount.h"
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

// The usual stored event: "Spring Gala" on 3/14/2027 for account ACME, made on first use (account
// keeps its number); the hook adds what the test needs before it is stored.
inline std::shared_ptr<clsEvent> storeGala(qint64 &account, const std::function<void(clsEvent &)> &fill = {})
{
    if (account == 0) {
        clsAccount a;
        a.setAccountID(QStringLiteral("ACME"));
        a.setAccountName(QStringLiteral("Acme Widgets"));
        a.ApplyEdit();
        account = a.AccountNum();
    }
    clsEvent e;
    e.setEventName(QStringLiteral("Spring Gala"));
    e.setEventDate(QStringLiteral("3/14/2027"));
    EXPECT_TRUE(e.ChangeAccount(account));
    if (fill)
        fill(e);
    return storeAndLoad(e);
}

// The record-editor fixture opening an event in the event editor; the hook plays the user.
class EventEditorFixture : public EditorTest {
protected:
    int open(std::shared_ptr<clsEvent> event, const std::function<void(QWidget *)> &user)
    {
        return edit(QStringLiteral("frmEvent"), std::move(event), user);
    }
    std::shared_ptr<clsEvent> storedGala(const std::function<void(clsEvent &)> &fill = {})
    {
        return storeGala(acme, fill);
    }
    qint64 acme = 0;
};
