#include "client/shellmain/UserConfig.h"

#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/support/NumberedElements.h"
#include "platform/paths/KeepAside.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/StaleSaveCopies.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <string_view>
#include <unordered_map>

namespace korvath {
namespace {

constexpr int kOverflow = 6;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kObjectNotSet = 91;

QString Where(const char* operation) { return QString::fromLatin1(operation) + QStringLiteral("  mod_function"); }

// Logs a failed document step; the operation goes on with its next step.
void Check(const char* operation, const clsOperXML::Status& status) {
    if (!status.ok()) LogError(Where(operation), kObjectNotSet, status.reason);
}

template <typename T>
void ReadInto(const char* operation, T& target, const QString& text) {
    if (!AssignNumber(target, text)) LogError(Where(operation), kOverflow, QStringLiteral("Overflow"));
}

clsOperXML& Xml() {
    std::shared_ptr<clsOperXML>& xml = UserConfig().UserCfgXml;
    if (!xml) {
        xml = std::make_shared<clsOperXML>();
        // The file holds password hashes, which the server takes as passwords.
        xml->SetOwnerOnly(true);
    }
    return *xml;
}

QString GameElement(qsizetype k) { return QStringLiteral("g") + QString::number(k); }
QString UserElement(qsizetype s) { return QStringLiteral("u") + QString::number(s); }
QString Numbered(const char* attribute, qsizetype k) { return QString::fromLatin1(attribute) + QString::number(k); }

// Makes the element under `parent` ("" for the root) when it is missing.
void EnsureElement(const char* operation, const QString& parent, const QString& name) {
    if (!Xml().FindNode(parent, name)) Check(operation, Xml().CreateNode(parent, QString(), name, QString()));
}

// Per-game arrays of a new or reset user: default keys, switches 1, 1, 0.
void ResetGames(UserCfg& user, int16_t gameNum) {
    user.keycode = OneBasedArray<KeyCfg>(gameNum);
    for (const auto held : user.keycode.Held()) DefUserKey(held.record);
    user.showhp = OneBasedArray<int16_t>(gameNum);
    user.showhpEmy = OneBasedArray<int16_t>(gameNum);
    user.bwin = OneBasedArray<int16_t>(gameNum);
    for (const auto held : user.showhp.Held()) held.record = 1;
    for (const auto held : user.showhpEmy.Held()) held.record = 1;
}

// The loaded order: entries within 1 … count in their order, each slot once,
// then the slots the list lacks in ascending order.
OneBasedArray<int16_t> SlotOrder(const QString& list, int16_t count) {
    QList<int16_t> order;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<int16_t> slot = ReadNumber<int16_t>(item);
        if (slot && *slot >= 1 && *slot <= count && !order.contains(*slot)) order << *slot;
    }
    for (int slot = 1; slot <= count; ++slot) {
        if (!order.contains(slot)) order << static_cast<int16_t>(slot);
    }
    OneBasedArray<int16_t> result;
    for (const int16_t slot : order) result.append(slot);
    return result;
}

// The attributes of one element by name, the first of each name as a look-up
// by name finds it, taken in one walk: a user saved with many games is read
// in time linear in his attributes, not in their square.
class AttributesByName {
public:
    explicit AttributesByName(const clsOperXML::Element& element) {
        for (const pugi::xml_attribute attribute : element.node().attributes())
            values_.try_emplace(attribute.name(), attribute.value());
    }
    // The attribute's text; "" when the element has none of that name.
    QString operator[](const QString& name) const {
        const auto it = values_.find(name.toStdString());
        return it == values_.end() ? QString() : QString::fromUtf8(it->second.data(), it->second.size());
    }

private:
    std::unordered_map<std::string_view, std::string_view> values_;
};

void ReadUser(const clsOperXML::Element& element, UserCfg& user, int16_t gameNum) {
    const AttributesByName attributes(element);
    user.name = attributes[QStringLiteral("name")];
    user.lastroom = attributes[QStringLiteral("lastroom")];
    user.pwd = attributes[QStringLiteral("pwd")];
    if (gameNum < 1) return;
    user.keycode = OneBasedArray<KeyCfg>(gameNum);
    user.showhp = user.showhpEmy = user.bwin = OneBasedArray<int16_t>(gameNum);
    for (int k = 1; k <= gameNum; ++k) {
        ReadKeyCfg(attributes[Numbered("keycode", k)], *user.keycode.Write(k));
        ReadInto("ReadCfg", *user.showhp.Write(k), attributes[Numbered("showhp", k)]);
        ReadInto("ReadCfg", *user.showhpEmy.Write(k), attributes[Numbered("showhpEmy", k)]);
        ReadInto("ReadCfg", *user.bwin.Write(k), attributes[Numbered("bwin", k)]);
    }
}

void WriteUserGames(const QString& element, const UserCfg& user, int16_t gameNum) {
    clsOperXML& xml = Xml();
    for (int k = 1; k <= gameNum; ++k) {
        const KeyCfg* keys = user.keycode.at(k);
        const int16_t* showhp = user.showhp.at(k);
        const int16_t* showhpEmy = user.showhpEmy.at(k);
        const int16_t* bwin = user.bwin.at(k);
        if (!keys || !showhp || !showhpEmy || !bwin) {
            LogError(Where("SaveUserCfg"), kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            continue;
        }
        Check("SaveUserCfg", xml.SetAttr(element, Numbered("keycode", k), GetKeyStr(*keys)));
        Check("SaveUserCfg", xml.SetAttr(element, Numbered("showhp", k), QString::number(*showhp)));
        Check("SaveUserCfg", xml.SetAttr(element, Numbered("showhpEmy", k), QString::number(*showhpEmy)));
        Check("SaveUserCfg", xml.SetAttr(element, Numbered("bwin", k), QString::number(*bwin)));
    }
}

}  // namespace

UserConfigState& UserConfig() {
    static UserConfigState state;
    return state;
}

void InitCfg(int16_t ver) {
    const QString path = platform::ProgramFolder() + QStringLiteral("/userconfig.xml");
    platform::RemoveStaleSaveCopies(platform::ResolvePath(path));
    CheckCfgVer(path, ver);
    if (!QFile::exists(platform::ResolvePath(path))) {
        CreateCfg(path, ver);
    } else {
        Xml().LoadFiles(path);
    }
    ReadCfg();
}

void CheckCfgVer(const QString& path, int16_t ver) {
    const QString resolved = platform::ResolvePath(path);
    if (!QFile::exists(resolved)) return;
    clsOperXML& xml = Xml();
    QString why;
    if (!xml.LoadFiles(path)) {
        why = QStringLiteral("it cannot be read as XML");
    } else if (!xml.FindNode(QString(), QStringLiteral("Ver"))) {
        why = QStringLiteral("it has no version");
    } else {
        const QString version = xml.GetNodeValue(QStringLiteral("Ver"), QStringLiteral("v"));
        if (ReadNumber<int16_t>(version) == ver) return;
        why = QStringLiteral("its version is \"%1\", not %2").arg(version).arg(ver);
    }
    // The remembered accounts, game paths and keys in it are the user's: the
    // file goes aside whole and a new one begins.
    const platform::KeptAside kept = platform::KeepAside(resolved);
    if (kept.ok()) {
        WriteLog(QStringLiteral("CheckCfgVer: \"%1\" cannot be used (%2); kept as \"%3\", a new file begins")
                     .arg(resolved, why, kept.path));
    } else {
        LogError(Where("CheckCfgVer"), 75, QStringLiteral("Path/File access error"));
        WriteLog(QStringLiteral("CheckCfgVer: \"%1\" cannot be used (%2) nor kept aside: %3").arg(resolved, why, kept.error));
    }
}

void CreateCfg(const QString& path, int16_t ver) {
    clsOperXML& xml = Xml();
    Check("CreateCfg", xml.NewXmlDoc(path));
    const CatalogState& catalog = Catalog();
    for (const char* name : {"Ver", "Ser", "Game", "User"}) EnsureElement("CreateCfg", QString(), QString::fromLatin1(name));
    Check("CreateCfg", xml.SetAttr(QStringLiteral("Ver"), QStringLiteral("v"), QString::number(ver)));
    Check("CreateCfg", xml.SetAttr(QStringLiteral("Ser"), QStringLiteral("s"), QStringLiteral("0")));
    if (catalog.GameNum() > 0) {
        Check("CreateCfg", xml.SetAttr(QStringLiteral("Game"), QStringLiteral("n"), QString::number(catalog.GameNum())));
        for (const GameInfo& game : catalog.GameList) {
            const QString element = GameElement(game.id);
            const QString path = QStringLiteral("Game/") + element;
            EnsureElement("CreateCfg", QStringLiteral("Game"), element);
            Check("CreateCfg", xml.SetAttr(path, QStringLiteral("id"), QString::number(game.id)));
            Check("CreateCfg", xml.SetAttr(path, QStringLiteral("exe"), game.ex));
            Check("CreateCfg", xml.SetAttr(path, QStringLiteral("gamepath"), QString()));
        }
    }
    Check("CreateCfg", xml.SetAttr(QStringLiteral("User"), QStringLiteral("n"), QStringLiteral("0")));
    Check("CreateCfg", xml.SetAttr(QStringLiteral("User"), QStringLiteral("list"), QString()));
    Check("CreateCfg", xml.SaveFiles());
}

void ReadCfg() {
    UserConfigState& state = UserConfig();
    clsOperXML& xml = Xml();
    const int16_t gameNum = Catalog().GameNum();
    ReadInto("ReadCfg", state.ServerLineIdx, xml.GetNodeValue(QStringLiteral("Ser"), QStringLiteral("s")));

    int16_t gameCount = state.GameCfgCount();
    ReadInto("ReadCfg", gameCount, xml.GetNodeValue(QStringLiteral("Game"), QStringLiteral("n")));
    if (gameCount > 0) {
        // Each element at the position its number gives; only the elements the file holds get records.
        const NumberedElements elements(xml.GetNode_byName(QStringLiteral("Game")), "g", gameCount);
        state.GameCfgList = OneBasedArray<GameCfg>::Holding(elements.count(), elements.held());
        for (int i = 0; i < elements.held(); ++i) {
            const clsOperXML::Element element = elements.element(i);
            GameCfg& game = *state.GameCfgList.Write(elements.position(i));
            ReadInto("ReadCfg", game.id, xml.GetNodeValue_byNode(element, QStringLiteral("id")));
            game.exe = xml.GetNodeValue_byNode(element, QStringLiteral("exe"));
            game.gamepath = xml.GetNodeValue_byNode(element, QStringLiteral("gamepath"));
            game.args = xml.GetNodeValue_byNode(element, QStringLiteral("args"));
        }
    }

    int16_t userCount = state.UserCfgCount();
    ReadInto("ReadCfg", userCount, xml.GetNodeValue(QStringLiteral("User"), QStringLiteral("n")));
    if (userCount > kMaxSavedUsers) {
        for (int s = kMaxSavedUsers + 1; s <= userCount; ++s) {
            Check("ReadCfg", xml.DeleteNode(QStringLiteral("User"), UserElement(s)));
        }
        userCount = kMaxSavedUsers;
    }
    if (userCount < 1) return;
    state.UserCfgList = OneBasedArray<UserCfg>(userCount);
    state.UserCfgOrder = SlotOrder(xml.GetNodeValue(QStringLiteral("User"), QStringLiteral("list")), userCount);
    state.CurUserCfgIdx = *state.UserCfgOrder.at(1);
    for (int s = 1; s <= userCount; ++s) {
        if (const clsOperXML::Element element = xml.GetNode_byName(QStringLiteral("User/") + UserElement(s)))
            ReadUser(element, *state.UserCfgList.Write(s), gameNum);
    }
}

void SetCfg(const QString& userName) {
    UserConfigState& state = UserConfig();
    const QString& pwd = ShellMain().MyInfo.pwd;
    if (state.UserCfgCount() < 1) {
        AddUserCfg(userName);
        return;
    }
    if (const int16_t s = FindUserCfgIdx(userName); s > 0) {
        state.CurUserCfgIdx = s;
        state.UserCfgList.Write(s)->pwd = pwd;
        return;
    }
    if (state.UserCfgCount() < kMaxSavedUsers) {
        AddUserCfg(userName);
        return;
    }
    // Every slot is taken: the least recent one, as loaded, is reused.
    const int16_t s = *state.UserCfgOrder.at(state.UserCfgOrder.count());
    UserCfg* user = state.UserCfgList.Write(s);
    if (!user) {
        LogError(Where("SetCfg"), kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        return;
    }
    state.CurUserCfgIdx = s;
    user->lastroom.clear();
    user->name = userName;
    user->pwd = pwd;
    ResetGames(*user, Catalog().GameNum());
}

void AddUserCfg(const QString& userName) {
    UserConfigState& state = UserConfig();
    if (state.UserCfgCount() >= kMaxSavedUsers) return;
    UserCfg user;
    user.name = userName;
    user.pwd = ShellMain().MyInfo.pwd;
    if (Catalog().GameNum() > 0) ResetGames(user, Catalog().GameNum());
    state.UserCfgList.append(user);
    const auto slot = static_cast<int16_t>(state.UserCfgList.count());
    state.UserCfgOrder.resize(slot);
    *state.UserCfgOrder.Write(slot) = slot;
    state.CurUserCfgIdx = slot;
}

void SaveUserCfg() {
    UserConfigState& state = UserConfig();
    const int16_t s = state.CurUserCfgIdx;
    UserCfg* user = state.UserCfgList.Write(s);
    if (!user) return;
    clsOperXML& xml = Xml();

    QStringList list{QString::number(s)};
    for (const int16_t slot : state.UserCfgOrder) {
        if (slot != s) list << QString::number(slot);
    }
    Check("SaveUserCfg", xml.SetAttr(QStringLiteral("User"), QStringLiteral("list"), list.join(QLatin1Char(','))));
    Check("SaveUserCfg", xml.SetAttr(QStringLiteral("User"), QStringLiteral("n"), QString::number(state.UserCfgCount())));

    EnsureElement("SaveUserCfg", QStringLiteral("User"), UserElement(s));
    const QString element = QStringLiteral("User/") + UserElement(s);
    Check("SaveUserCfg", xml.SetAttr(element, QStringLiteral("name"), user->name));
    Check("SaveUserCfg", xml.SetAttr(element, QStringLiteral("lastroom"), user->lastroom));
    switch (ShellMain().SavePwdTag) {
        case 2:
            Check("SaveUserCfg", xml.SetAttr(element, QStringLiteral("pwd"), user->pwd));
            break;
        case 1:
            Check("SaveUserCfg", xml.SetAttr(element, QStringLiteral("pwd"), QString()));
            user->pwd.clear();
            break;
        default:
            break;
    }
    WriteUserGames(element, *user, Catalog().GameNum());
    Check("SaveUserCfg", xml.SaveFiles());
}

int16_t FindUserCfgIdx(const QString& name) {
    const UserConfigState& state = UserConfig();
    for (int s = 1; s <= state.UserCfgCount(); ++s) {
        if (state.UserCfgList.at(s)->name == name) return static_cast<int16_t>(s);
    }
    return 0;
}

void SaveLoginCfg() {
    clsOperXML& xml = Xml();
    if (!xml.FindNode(QString(), QStringLiteral("Ver"))) return;
    Check("SaveLoginCfg", xml.SetAttr(QStringLiteral("Ser"), QStringLiteral("s"), QString::number(UserConfig().ServerLineIdx)));
    Check("SaveLoginCfg", xml.SaveFiles());
}

void SaveGameCfg(int16_t index) {
    clsOperXML& xml = Xml();
    if (!xml.FindNode(QStringLiteral("Game"), GameElement(index))) return;
    const GameCfg* game = UserConfig().GameCfgList.at(index);
    if (!game) {
        LogError(Where("SaveGameCfg"), kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        return;
    }
    const QString element = QStringLiteral("Game/") + GameElement(index);
    Check("SaveGameCfg", xml.SetAttr(element, QStringLiteral("gamepath"), game->gamepath));
    Check("SaveGameCfg", xml.SetAttr(element, QStringLiteral("args"), game->args));
    Check("SaveGameCfg", xml.SaveFiles());
}

}  // namespace korvath
