/*
 * Takes a gun from its shared data to a model in the owner's hand, and from there to projectiles,
 * effects and sound. Initialize runs ReadData and then MountModel, and sets initialized only when
 * both succeed; ready() tests that flag together with the muzzle, and Update launches nothing
 * without it. Update counts rof down, fixes direction, hands over to UpdateEffects and FireWeapon,
 * then chooses the next wait from the burst counter. Scene objects are held through handles that
 * can go empty, so they are looked up again at each use. Destroy ends the gun's life by turning
 * its model into a loose physical body.
 */
#include "combat/weapons/Weapon.h"

#include <algorithm>

#include "combat/cameras/CameraManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/audio/AudioManager.h"
#include "core/data/DataError.h"
#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "economy/ShopItemManager.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

// How hard an emptied gun is thrown: along its barrel and towards the camera's right, each a force
// applied over one physics step.
constexpr float kThrowForwardForce = 500;
constexpr float kThrowSideForce = 150;
constexpr float kThrownLifetime = 3;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The objects of a loaded effect hang below the point it shows at, with no offset of their own.
eng::GameObject* AttachEffect(const std::string& path, eng::GameObject& point,
                              std::vector<eng::Handle<eng::ParticleSystem>>& emitters) {
  // A missing template leaves the point bare and adds no emitters. Both callers ignore the result,
  // so such a gun still fires, only without that effect.
  eng::GameObject* effect = Loader::LoadTemplate(path);
  if (!effect) return nullptr;
  effect->transform().SetParent(&point.transform(), false);
  effect->transform().SetLocalPositionAndRotation(eng::Vector3::Zero(), eng::Quaternion::Identity());
  for (eng::ParticleSystem* emitter : effect->GetComponentsInChildren<eng::ParticleSystem>(true)) {
    emitters.emplace_back(emitter);
  }
  return effect;
}

}  // namespace

// The match is exact and the object comes back with its default fields. It cannot fire until
// Initialize has succeeded.
std::unique_ptr<Weapon> Weapon::Create(std::string_view className) {
  if (className == "Weapon") return std::make_unique<Weapon>();
  if (className == "DesertEagle") return std::make_unique<DesertEagle>();
  if (className == "Magnum") return std::make_unique<Magnum>();
  if (className == "Remington") return std::make_unique<Remington>();
  if (className == "AK47") return std::make_unique<AK47>();
  if (className == "Rpg") return std::make_unique<Rpg>();
  if (className == "EnemyWeapon") return std::make_unique<EnemyWeapon>();
  return nullptr;
}

void Weapon::Initialize(const CharacterData& ownerData, eng::GameObject& owner, eng::Animator* ownerAnimator) {
  characterData = ownerData;
  parent = &owner;
  animator = ownerAnimator;
  // Must be settled before ReadData, which uses type as the key into "Weapons". All enemy guns
  // share one class, so their key has to come from the owner's record.
  type = className() == "EnemyWeapon" ? characterData.weapon : std::string(className());
  setUpFault_.clear();
  reportedCannotFire_ = false;
  thrown_ = false;

  try {
    ReadData();
  } catch (const DataError& error) {
    // type still holds the data key here, because the Magnum's switch to the pistol's name comes
    // later, so the message names the entry that failed.
    setUpFault_ = "Shared \"Weapons\" → " + Quoted(type) + ": " + error.what();
    eng::Log::Error("[Weapon] " + setUpFault_ + "; the weapon is not set up and will not fire");
    return;
  }
  // The unlimited-ammunition item counts for every gun, the enemies' included.
  if (ShopItemManager::IsBought("ShopItem1")) unlimitedAmmo = true;
  // The Magnum is held like the pistol; its data stays its own.
  if (prefab == "Magnum") type = "DesertEagle";
  camera = CameraManager::activeCamera;

  if (!MountModel()) {
    eng::Log::Error("[Weapon] " + Quoted(type) + ": " + setUpFault_ + "; the weapon is not set up and will not fire");
    return;
  }
  // Both branches raise the owner's holding boolean. The AI branch first checks that the animator
  // has it, and leaves the model's active state alone.
  if (isPlayer()) {
    SetWeaponActive(true);
  } else {
    SetHoldingPose(true);
  }
  // The hook finds the data and the model in place, but ready() is still false while it runs.
  InitializeSpecific();
  initialized = true;
}

void Weapon::ReadData() {
  // Every read that can throw goes into a local first, and the fields are assigned only after the
  // last one has succeeded. A new key has to follow the same two steps, or a broken entry would
  // leave the gun half changed.
  const Dictionary& data = Data::Shared.At("Weapons").d().At(type).d();
  std::string newPrefab = data.At("Prefab").s();
  const float newRof = data.At("Rof").f();
  std::string newProjectile = data.At("Projectile").s();
  const int newAmount = data.At("Amount").i();
  // "Burst" and "BurstRof" are the optional keys. Without "Burst" each shot is a burst of one, and
  // burstRof then never comes into play.
  const int newBurst = data.Contains("Burst") ? data.At("Burst").i() : 1;
  const float newBurstRof = data.Contains("BurstRof") ? data.At("BurstRof").f() : newRof;
  const float newAccuracy = data.At("Accuracy").f();
  const float newRecoil = data.At("Recoil").f();
  const float newShake = data.At("Shake").f();
  const int newAmmo = data.At("Ammo").i();
  std::string newMuzzleFlash = data.At("MuzzleFlash").s();
  std::string newShell = data.At("Shell").s();
  std::string newSound = data.At("Sound").s();

  // The whole entry is kept because ResetWeapon later takes the magazine size from it.
  weaponData = data;
  searchModel = newPrefab == "ModelAvailable";
  // searchModel has to be worked out before newPrefab is moved from. A model that is part of the
  // figure is named after its owner, so the prefab "EnemyBigBoss" gives "EnemyBigBossWeapon".
  prefab = searchModel ? characterData.prefab + "Weapon" : std::move(newPrefab);
  // rof starts at a full interval, so an AI owner waits that long for the first shot. A player's
  // is zeroed by the first Update that ends without firing.
  rof = sourceRof = newRof;
  projectile = std::move(newProjectile);
  amount = newAmount;
  burst = sourceBurst = newBurst;
  burstRof = newBurstRof;
  accuracy = newAccuracy;
  recoil = newRecoil;
  shake = newShake;
  ammo = newAmmo;
  muzzleFlash = std::move(newMuzzleFlash);
  shell = std::move(newShell);
  sound = std::move(newSound);
}

bool Weapon::MountModel() {
  eng::GameObject* owner = parent.get();
  // The hand is found by name below the owner: most figures use " R Hand", while these two use the
  // left, as in "EnemyJuggernaut L Hand".
  const bool leftHanded = characterData.prefab == "EnemyJuggernaut" || characterData.prefab == "EnemyBigBoss";
  const std::string handName = characterData.prefab + (leftHanded ? " L Hand" : " R Hand");
  eng::GameObject* hand = GenericFunctionsScript::FindChild(owner, handName);
  if (!hand) {
    setUpFault_ = "the owner " + Quoted(owner ? owner->name() : "") + " has no hand " + Quoted(handName);
    return false;
  }
  eng::GameObject* model = searchModel ? GenericFunctionsScript::FindChild(hand, prefab)
                                       : Loader::LoadTemplate("Weapons/" + prefab + "_Prefab");
  if (!model) {
    setUpFault_ = searchModel ? "the hand " + Quoted(handName) + " holds no model " + Quoted(prefab)
                              : "there is no model template " + Quoted("Prefabs/Weapons/" + prefab + "_Prefab");
    return false;
  }
  // The template's own placement is where the gun sits in the hand.
  const eng::Vector3 gripPosition = model->transform().position();
  const eng::Quaternion gripRotation = model->transform().rotation();
  // Must be set before LoadShells, which searches below weaponModel.
  weaponModel = model;

  // The points are named after prefab, not type, so a Magnum finds its own muzzle although its
  // type has become "DesertEagle".
  if (eng::GameObject* muzzle = GenericFunctionsScript::FindChild(model, prefab + "Fire1_Dummy")) {
    muzzleObject = muzzle;
    LoadMuzzleFlash();
  } else {
    // A missing muzzle does not fail the set-up: the gun is still mounted, held and marked
    // initialized, but ready() stays false because of this flag.
    muzzleFlashAvailable = false;
    eng::Log::Error("[Weapon] " + Quoted(type) + ": the model " + Quoted(prefab) + " has no muzzle point " +
                    Quoted(prefab + "Fire1_Dummy") + "; the weapon will not fire");
  }
  LoadShells();

  // A model that came with the figure already sits in its hand, so only a loaded one is attached
  // and placed.
  if (!searchModel) {
    model->transform().SetParent(&hand->transform(), false);
    model->transform().SetLocalPositionAndRotation(gripPosition, gripRotation);
    // Runs after the flash and shell effects were attached, so they take the hand's layer along
    // with the gun.
    model->SetLayerRecursively(hand->layer());
  }
  return true;
}

void Weapon::LoadMuzzleFlash() {
  AttachEffect("Effects/" + muzzleFlash + "MuzzleFlash_Prefab", *muzzleObject, muzzleFlashEmitters);
}

void Weapon::LoadShells() {
  eng::GameObject* point =
      shell == "None" ? nullptr : GenericFunctionsScript::FindChild(weaponModel.get(), prefab + "Shell1_Dummy");
  // A kind with shell "None" and a model without the point end the same way, quietly. Unlike a
  // missing muzzle, this does not keep the gun from firing.
  if (!point) {
    shellAvailable = false;
    return;
  }
  shellObject = point;
  AttachEffect("Effects/" + shell + "Shell_Prefab", *point, shellEmitters);
}

void Weapon::SetWeaponActive(bool state) {
  if (eng::GameObject* model = weaponModel.get()) model->SetActive(state);
  eng::Animator* anim = animator.get();
  // An empty slot has the type "None", which names no pose, so the animator is left alone for it.
  if (anim && anim->isActiveAndEnabled() && type != "None") anim->SetBool(type, state);
}

void Weapon::SetHoldingPose(bool state) {
  eng::Animator* anim = animator.get();
  if (anim && type != "None" && anim->HasParameter(type)) anim->SetBool(type, state);
}

void Weapon::ResetWeapon(bool state) {
  const DicEntry* refill = weaponData.Find("Ammo");
  if (!refill) return;  // never set up: there is no magazine size
  // With a magazine of 30 and 5 rounds left, true gives 30 and false gives 35. There is no upper
  // limit on what adding can reach.
  ammo = state ? refill->i() : ammo + refill->i();
}

eng::Vector3 Weapon::bulletOrigin() const {
  if (eng::GameObject* muzzle = muzzleObject.get()) return muzzle->transform().position();
  if (eng::GameObject* model = weaponModel.get()) return model->transform().position();
  if (eng::GameObject* owner = parent.get()) return owner->transform().position();
  return eng::Vector3::Zero();
}

eng::Vector3 Weapon::bulletDirection() const {
  if (eng::GameObject* muzzle = muzzleObject.get()) return muzzle->transform().forward();
  if (eng::GameObject* model = weaponModel.get()) return model->transform().forward();
  if (eng::GameObject* owner = parent.get()) return owner->transform().forward();
  return eng::Vector3::Forward();
}

bool Weapon::ShotDue(float deltaTime) const {
  if (ammo <= 0 || !ready() || !muzzleObject) return false;
  const float step = isPlayer() && WeaponManager::rapidFire ? deltaTime * 4 : deltaTime;
  return rof - step <= 0;
}

bool Weapon::Update(bool fire, const HitData* hitData) {
  // burstFire keeps a started burst going after the trigger is released. This exit leaves burst
  // and burstFire untouched, so an interrupted burst resumes with the shots it had left.
  if ((!fire && !burstFire) || !hitData || ammo <= 0 || !ready() || !muzzleObject) {
    if (fire && !ready()) ReportCannotFire();
    SetAnimatorBool("Fire1", false);
    // An AI gun keeps what is left of its interval instead, so letting go of the trigger does not
    // shorten its wait.
    if (isPlayer()) rof = 0;  // the next press fires at once
    return false;
  }

  const eng::Engine* engine = eng::Engine::Current();
  // Without a running engine no time passes, so a wait that is still open never ends.
  rofTime = engine ? engine->time().deltaTime() : 0.0f;
  if (isPlayer() && WeaponManager::rapidFire) rofTime *= 4;
  rof -= rofTime;
  if (rof > 0) return false;

  // Worked out once per shot, before FireWeapon, which turns this one direction separately for
  // each pellet.
  direction = ShotDirection(*hitData);
  SetAnimatorBool("Fire1", true);
  RestartUpperBody();
  UpdateEffects();
  FireWeapon(*hitData);

  burstFire = true;
  // With Burst 3, BurstRof 0.1 and Rof 0.5, the first two shots are each followed by a wait of 0.1
  // s and the third by 0.5 s, after which the count is back at 3.
  burst -= 1;
  if (burst <= 0) {
    burstFire = false;
    burst = sourceBurst;
    // The wait is assigned, not added to what was overspent, so at most one shot leaves per frame.
    // A Rof of 0.1 at 0.03 s per frame fires on every fourth frame, 0.12 s apart.
    rof = sourceRof;
  } else {
    rof = burstRof;
  }
  return true;
}

eng::Vector3 Weapon::ShotDirection(const HitData& hitData) const {
  // Relies on the muzzle check at the top of Update; the handle is not tested again here or in
  // FireWeapon.
  const eng::Transform& muzzle = muzzleObject->transform();
  if (isPlayer()) {
    // Looking back over the shoulder the gun fires sideways out of the hand.
    const CameraData* view = CameraManager::activeCameraData();
    if (view && view->settings == "TolvarReverse") return -muzzle.right();
  }
  if (hitData.result) {
    // An aim point at the muzzle itself gives no direction; the camera's is the next best.
    const eng::Vector3 toAim = (hitData.position - muzzle.position()).Normalized();
    if (toAim != eng::Vector3::Zero()) return toAim;
  }
  // With no aim point the shot leaves the muzzle parallel to the camera's view. AI guns take this
  // way too when their result is false.
  if (eng::GameObject* view = View()) return view->transform().forward();
  return muzzle.forward();
}

eng::GameObject* Weapon::View() const {
  if (eng::GameObject* remembered = camera.get()) return remembered;
  return CameraManager::activeCamera.get();
}

void Weapon::UpdateEffects() {
  if (muzzleFlashAvailable) {
    for (const auto& emitter : muzzleFlashEmitters) {
      if (eng::ParticleSystem* flash = emitter.get()) flash->Play();
    }
  }
  if (shellAvailable) {
    for (const auto& emitter : shellEmitters) {
      if (eng::ParticleSystem* shells = emitter.get()) shells->Emit(1);
    }
  }
  if (isPlayer()) {
    // The shake is set rather than added, so quick fire does not pile it up.
    if (CameraData* view = CameraManager::activeCameraData()) view->shakeIntensity = shake;
  }
}

void Weapon::FireWeapon(const HitData& hitData) {
  // Accuracy 1 or more gives no spread. Accuracy 0.8 gives 0.2, which limits the turn to 0.2 * 35
  // = 7 either way about a random axis; the floor of 0.01 caps the spread at 0.99.
  const float spread = std::max(0.0f, 1 - std::max(0.01f, accuracy));
  // The last rounds limit the pellets: with amount 8 and ammo 3 the shot has 3 pellets, yet the
  // magazine only drops to 2.
  const int pellets = ammo < amount && !unlimitedAmmo ? ammo : amount;
  const eng::Vector3 origin = muzzleObject->transform().position();
  for (int i = 0; i < pellets; ++i) {
    const float angle = eng::Random::Range(-accuracyAngle, accuracyAngle);
    const eng::Vector3 axis = eng::Random::OnUnitSphere();
    const eng::Vector3 shot = eng::Quaternion::AngleAxis(spread * angle, axis) * direction;
    ProjectileManager::AddProjectile(projectile, origin, shot, hitData, hitData.gameObject, parent);
  }
  // One round per shot, however many pellets it holds.
  if (!unlimitedAmmo) ammo -= 1;
  if (Scripts::audioManager) Scripts::audioManager->PlaySFX3D("Weapons/" + sound, muzzleObject.get(), "Weapon");
}

void Weapon::Destroy() {
  SetAnimatorBool("Fire1", false);
  if (isPlayer() && type != "None") SetAnimatorBool(type, false);
  initialized = false;  // a gun on its way out never fires again
  thrown_ = true;
  eng::GameObject* model = weaponModel.get();
  // The flags above are already set, so a gun whose model is gone still counts as thrown.
  if (!model) return;

  // The box fits the model's meshes as they are now, in the model's own axes.
  bool any = false;
  eng::Bounds box;
  for (eng::MeshRenderer* mesh : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    const eng::Bounds world = mesh->bounds();
    // The factors -1 and 1 on the extents walk the eight corners of the world box. Each is taken
    // into the model's axes, since a turned gun's axes do not line up with the world's.
    for (float x : {-1.0f, 1.0f}) {
      for (float y : {-1.0f, 1.0f}) {
        for (float z : {-1.0f, 1.0f}) {
          const eng::Vector3 corner = model->transform().InverseTransformPoint(
              world.center + eng::Vector3(x * world.extents.x, y * world.extents.y, z * world.extents.z));
          // Starting from the first corner, with no size, keeps the default box from stretching
          // the result.
          if (!any) box = {corner, eng::Vector3::Zero()};
          box.Encapsulate(corner);
          any = true;
        }
      }
    }
  }

  // The gun leaves the hand's hierarchy before it gets a body, so the owner's movement no longer
  // carries it along.
  model->transform().SetParent(nullptr, true);
  // Debris: shots and aim pass through a tumbling gun.
  const int debrisLayer = eng::Layers::NameToLayer("Effects");
  // A negative index means there is no such layer, and the gun then stays on the one it has.
  if (debrisLayer >= 0) model->SetLayerRecursively(debrisLayer);
  auto& collider = model->AddComponent<eng::BoxCollider>();
  if (any) {
    collider.SetCenter(box.center);
    // The minimum of 0.02 per axis keeps a flat model from getting a collider without thickness.
    collider.SetSize(eng::Vector3::Max(box.Size(), eng::Vector3(0.02f, 0.02f, 0.02f)));
  }
  auto& body = model->AddComponent<eng::Rigidbody>();
  // This push is in the gun's own axes, with z along the barrel, while the sideways one below
  // takes its direction from the camera.
  body.AddRelativeForce({0, 0, kThrowForwardForce});
  if (eng::GameObject* view = View()) body.AddForce(view->transform().right() * kThrowSideForce);
  model->engine().Destroy(*model, kThrownLifetime);
}

void Weapon::SetAnimatorBool(std::string_view name, bool value) const {
  if (eng::Animator* anim = animator.get()) anim->SetBool(name, value);
}

void Weapon::RestartUpperBody() const {
  eng::Animator* anim = animator.get();
  // The pose restarted here lives on layer 1, so an animator with a single layer has nothing to
  // restart.
  if (!anim || anim->layerCount() < 2) return;
  // While blending into a pose (the holding pose of a gun just drawn) it is that pose that restarts:
  // restarting the one being left would snap the arms back to the previous gun's.
  const eng::AnimatorStateInfo playing =
      anim->IsInTransition(1) ? anim->GetNextStateInfo(1) : anim->GetCurrentStateInfo(1);
  // Playing from time 0 makes each shot of a series show its movement from the start. An empty
  // name means there is no state to restart.
  if (!playing.name.empty()) anim->Play(playing.nameHash, 1, 0);
}

void Weapon::ReportCannotFire() const {
  // Update comes here on every frame the trigger is held, so without the flag one broken gun would
  // fill the log.
  if (reportedCannotFire_) return;
  reportedCannotFire_ = true;
  // A failed set-up already said why; the rest say so once here.
  if (setUpFault_.empty() && muzzleFlashAvailable) {
    eng::Log::Warning("[Weapon] " + Quoted(type) + " was asked to fire but " +
                      (thrown_ ? "has been thrown away" : "was never set up"));
  }
}

}  // namespace tolvar
