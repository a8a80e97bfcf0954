// The lobby's panels end to end: the real client under automation against the local service.
// Friend requests accepted from a second client, coin presents, collecting a mail, cashier
// requests in their histories, private rooms created and joined from a second client, the avatar
// and the password change. Each panel is photographed (LOBBY_SCREENSHOTS or build/e2e-screenshots).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startServer, startClient, repoRoot } from './harness.mjs';

const shots = process.env.LOBBY_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const LOBBY = 'MainGame/UiLobby/';
const PANELS = LOBBY + 'Panels/';
const POPUP = 'MainGame/PanelPopup/popUpWindow/';
const FRIEND = PANELS + 'panelFriend/';
const MAIL = PANELS + 'panelMail/';
const DEPOSIT = PANELS + 'Cashier/panelDeposit/';
const WITHDRAW = PANELS + 'Cashier/panelWithdraw/';
const ROOMS = PANELS + 'PrivateRooms/';
const PROFILE = PANELS + 'panelEditProfile/';
const SETTING = PANELS + 'panelSetting/';

const node = async (client, p) => (await client.must({ cmd: 'node', path: p })).node;
// Shown, then one more frame: layout groups place their children when a frame is drawn, so a
// click right after a panel opened would otherwise hit the places of the frame before.
const shown = async (client, p, timeout = 30) => {
  await client.must({ cmd: 'waitfor', path: p, timeout });
  await client.must({ cmd: 'advance', seconds: 0.05 });
};
/// Waits until the popup (a loading state) has closed.
const idle = (client) => client.must({ cmd: 'waitfor', path: 'MainGame/PanelPopup/imgDimmer', active: false, timeout: 30 });
const click = (client, p) => client.must({ cmd: 'click', path: p });
const type = (client, p, text) => client.must({ cmd: 'type', path: p, text });
const shot = (client, name) => client.must({ cmd: 'screenshot', file: path.join(shots, `lobby_panels_${name}.png`) });

async function withService(opts, body) {
  const server = await startServer({ fast: true, seed: 1, ...opts });
  const clients = [];
  const open = async () => {
    const c = await startClient({ server });
    clients.push(c);
    return c;
  };
  try {
    await body(open, server);
  } finally {
    for (const c of clients) await c.close();
    await server.stop();
  }
}

async function signIn(client, uid, password = 'demo1234') {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await client.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: password });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  // The first show of the lobby raises the hall notice; it is not what these tests look at.
  const ok = await client.send({ cmd: 'waitfor', path: POPUP + 'btnOk', timeout: 3 });
  if (ok.ok) await closePopup(client);
}

/// Waits for the OK popup, returns its text and presses OK.
async function okPopup(client, timeout = 30) {
  await shown(client, POPUP + 'btnOk', timeout);
  const text = (await node(client, POPUP + 'txtMsg')).text;
  await closePopup(client);
  return text;
}

async function closePopup(client) {
  await click(client, POPUP + 'btnOk');
  await idle(client);
}

/// The rows of a list container that are shown, in order.
async function rows(client, content) {
  return (await node(client, content)).children.filter((r) => r.active);
}

test('a friend request sent from one client is accepted from another', async () => {
  await withService({}, async (open) => {
    const a = await open();
    const b = await open();
    await signIn(a, 'demo04');
    await signIn(b, 'demo05');
    await click(a, LOBBY + 'BottomBar/OnClickFriend');
    await shown(a, FRIEND + 'Window');
    await click(a, FRIEND + 'Window/Buttons/btnAddFriend');
    await type(a, FRIEND + 'Window/panelAddFriend/searchField', 'demo05');
    await click(a, FRIEND + 'Window/panelAddFriend/btnSearch');
    const results = FRIEND + 'Window/panelAddFriend/Scroll/Viewport/searchResultContent/';
    await shown(a, results + 'FriendItem_0/btnAddFriend');
    await idle(a);
    await shot(a, 'friends_search');
    await click(a, results + 'FriendItem_0/btnAddFriend');
    assert.ok((await okPopup(a)).length > 0, 'the service answers the request');

    // The second client sees the request marked on the tab and on the lobby's friend button.
    await click(b, LOBBY + 'BottomBar/OnClickFriend');
    await shown(b, FRIEND + 'Window/Buttons/BtnFriendRequest/ImgNoti');
    await shown(b, LOBBY + 'BottomBar/OnClickFriend/ImgNoti');
    await click(b, FRIEND + 'Window/Buttons/BtnFriendRequest');
    const requests = FRIEND + 'Window/panelFriendRequest/Scroll/Viewport/friendRequestContent/';
    await shown(b, requests + 'FriendItem_0/btnAccept');
    await shot(b, 'friends_requests');
    await click(b, requests + 'FriendItem_0/btnAccept');
    await okPopup(b);
    await click(b, FRIEND + 'Window/Buttons/BtnFriendList');
    const list = FRIEND + 'Window/panelFriendList/Scroll/Viewport/friendContent/';
    await shown(b, list + 'FriendItem_0');
    await b.must({ cmd: 'waitfor', path: FRIEND + 'Window/Buttons/BtnFriendRequest/ImgNoti', active: false, timeout: 10 });
    await shot(b, 'friends_list');
  });
});

test('coins presented to a friend leave the window balance and appear in the history', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo01');
    await click(a, LOBBY + 'BottomBar/OnClickFriend');
    const list = FRIEND + 'Window/panelFriendList/Scroll/Viewport/friendContent/';
    await shown(a, list + 'FriendItem_0/btnTransfer');
    await click(a, list + 'FriendItem_0/btnTransfer');
    await a.must({ cmd: 'waitfor', path: FRIEND + 'panelTransfer/Window/tmpMyCoin', text: '16,500', timeout: 5 });
    await type(a, FRIEND + 'panelTransfer/Window/transferCoinField', '16501');
    await click(a, FRIEND + 'panelTransfer/Window/BtnOkay');
    assert.equal(await okPopup(a), 'Exceed Coin');
    await type(a, FRIEND + 'panelTransfer/Window/transferCoinField', '1000');
    await shot(a, 'friends_transfer');
    await click(a, FRIEND + 'panelTransfer/Window/BtnOkay');
    await okPopup(a);
    await a.must({ cmd: 'waitfor', path: FRIEND + 'panelTransfer', active: false, timeout: 5 });
    await click(a, FRIEND + 'Window/Buttons/BtnTransferHistory');
    const history = FRIEND + 'Window/panelTransferHistory/Scroll/Viewport/transferListContent/';
    await a.must({ cmd: 'waitfor', path: history + 'FriendItem_0/tmpCoinAmount', text: '-1,000', timeout: 10 });
    await shot(a, 'friends_history');
    // The service pushes the new balance to the lobby.
    await a.must({ cmd: 'waitfor', path: LOBBY + 'Header/CoinBar/tmpPlayerCoin', text: '15,500', timeout: 10 });
  });
});

test('collecting a mail credits its coins and clears the marker once none is pending', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo02');
    await click(a, LOBBY + 'BottomBar/OnClickMail');
    const list = MAIL + 'Window/Scroll/Viewport/mailListContent/';
    await shown(a, list + 'MailItem_1');
    await shown(a, LOBBY + 'BottomBar/OnClickMail/ImgNoti');  // one of the two is pending
    await shot(a, 'mail_list');
    await click(a, list + 'MailItem_0');  // the newest: the pending 5,000
    await shown(a, MAIL + 'mailOpenPanel/MailPanel/BtnAccept');
    await shot(a, 'mail_detail');
    await click(a, MAIL + 'mailOpenPanel/MailPanel/BtnAccept');
    await okPopup(a);
    await a.must({ cmd: 'waitfor', path: MAIL + 'mailOpenPanel', active: false, timeout: 5 });
    await a.must({ cmd: 'waitfor', path: LOBBY + 'Header/CoinBar/tmpPlayerCoin', text: '56,000', timeout: 10 });
    await a.must({ cmd: 'waitfor', path: LOBBY + 'BottomBar/OnClickMail/ImgNoti', active: false, timeout: 10 });
    // The collected mail opens without the accept button.
    await shown(a, list + 'MailItem_0');
    await click(a, list + 'MailItem_0');
    await a.must({ cmd: 'waitfor', path: MAIL + 'mailOpenPanel/MailPanel/BtnAccept', active: false, timeout: 5 });
  });
});

test('deposit and withdrawal requests appear in their histories', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo02');
    await click(a, LOBBY + 'BottomBar/OnClickDeposit');
    await shown(a, DEPOSIT + 'Window/inputWindow');
    await type(a, DEPOSIT + 'Window/inputWindow/amountField', '2999');
    await click(a, DEPOSIT + 'Window/inputWindow/btnDeposit');
    assert.ok((await okPopup(a)).length > 0, 'the minimum message');
    await click(a, DEPOSIT + 'Window/inputWindow/btnReset');
    await click(a, DEPOSIT + 'Window/inputWindow/QuickAmounts/OnClickButton_3000');
    await shot(a, 'cashier_deposit');
    await click(a, DEPOSIT + 'Window/inputWindow/btnDeposit');
    await okPopup(a);
    await shown(a, DEPOSIT + 'Window/listWindow');
    const deposits = DEPOSIT + 'Window/listWindow/Scroll/Viewport/scrollContent';
    await a.must({ cmd: 'waitfor', path: deposits + '/ListPrefab_0/amountText', timeout: 10 });
    const amounts = [];
    for (const r of await rows(a, deposits)) amounts.push((await node(a, deposits + '/' + r.name + '/amountText')).text);
    assert.ok(amounts.includes('3,000'), `history ${amounts}`);
    await shot(a, 'cashier_history');
    await click(a, DEPOSIT + 'Window/Tabs/btnTabInput');
    await click(a, DEPOSIT + 'Window/btnClose');

    await click(a, LOBBY + 'BottomBar/OnClickWithdraw');
    await shown(a, WITHDRAW + 'Window/inputWindow');
    await click(a, WITHDRAW + 'Window/inputWindow/QuickAmounts/OnClickAmountButton_10000');
    await shot(a, 'cashier_withdraw');
    await click(a, WITHDRAW + 'Window/inputWindow/btnWithdraw');
    await okPopup(a);
    await shown(a, WITHDRAW + 'Window/listWindow');
    const withdrawals = WITHDRAW + 'Window/listWindow/Scroll/Viewport/scrollContent';
    await a.must({ cmd: 'waitfor', path: withdrawals + '/ListPrefab_0/statusText', timeout: 10 });
    const states = [];
    for (const r of await rows(a, withdrawals)) {
      const amount = (await node(a, `${withdrawals}/${r.name}/amountText`)).text;
      const status = (await node(a, `${withdrawals}/${r.name}/statusText`)).text;
      states.push(`${amount} ${status}`);
    }
    assert.ok(states.includes('10,000 pending'), `history ${states}`);
  });
});

test('a private room created by one client is joined from another', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'e2e-rooms-'));
  const accounts = path.join(dir, 'accounts.json');
  writeFileSync(accounts, JSON.stringify([
    { user_id: 'room01', password: 'room1234', nickname: 'Room One', avatar: 2, balance: 30000 },
    { user_id: 'room02', password: 'room1234', nickname: 'Room Two', avatar: 5, balance: 40000 },
  ]));
  try {
    await withService({ extraArgs: ['--accounts', accounts] }, async (open) => {
      const a = await open();
      const b = await open();
      await signIn(a, 'room01', 'room1234');
      await signIn(b, 'room02', 'room1234');
      await click(a, LOBBY + 'Levels/ShanLevels/roomLevelButtons_5');
      await shown(a, ROOMS + 'panelPrivateRoom/Window');
      await click(a, ROOMS + 'panelPrivateRoom/Window/btnShowCreatePrivateBox');
      await shown(a, ROOMS + 'panelCreatePrivateRoom/Window/Levels/OnSelectLevel_1/privateLevelSelect_1');
      await type(a, ROOMS + 'panelCreatePrivateRoom/Window/privateRoomPasswordField', 'secret1');
      await shot(a, 'rooms_create');
      await click(a, ROOMS + 'panelCreatePrivateRoom/Window/btnCreatePrivateRoom');
      const created = await okPopup(a);
      const number = (created.match(/- (\d+)/) || [])[1];
      assert.ok(number, `the room number is in "${created}"`);

      await click(b, LOBBY + 'Levels/ShanLevels/roomLevelButtons_5');
      const list = ROOMS + 'panelPrivateRoom/Window/Scroll/Viewport/scrollContentPrivateRoom';
      await shown(b, list + '/PrivateRoomItem_0');
      let row = null;
      for (const r of await rows(b, list))
        if ((await node(b, `${list}/${r.name}/idNum`)).text === number) row = r.name;
      assert.ok(row, `room ${number} is listed`);
      await shot(b, 'rooms_list');
      await click(b, `${list}/${row}/btnEnterPrivateRoom`);
      await shown(b, ROOMS + 'panelEnterPrivateRoom/Window');
      await type(b, ROOMS + 'panelEnterPrivateRoom/Window/enterPrivateRoomPassword', 'secret1');
      await shot(b, 'rooms_enter');
      await click(b, ROOMS + 'panelEnterPrivateRoom/Window/btnEnterPrivateRoom');
      await b.must({ cmd: 'waitfor', name: 'UiGame', timeout: 30 });
      const { lines } = await b.must({ cmd: 'log' });
      assert.ok(lines.some((l) => l.text === `name shan5000_private id ${number}`), 'the grant is logged');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the avatar change is stored on the service and shown in the header', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo01');
    await click(a, LOBBY + 'Header/OnClickEditProfile');
    await shown(a, PROFILE + 'PanelSelectAvatar/AvatarGrid/imgProfilePrefab_6');
    await click(a, PROFILE + 'PanelSelectAvatar/AvatarGrid/imgProfilePrefab_6');
    await shot(a, 'profile_grid');
    await click(a, PROFILE + 'PanelSelectAvatar/btnOk');
    await okPopup(a);
    await a.must({ cmd: 'advance', seconds: 0.05 });
    await shot(a, 'profile');
    const header = await node(a, LOBBY + 'Header/OnClickEditProfile/imgProfile');
    assert.match(String(header.sprite), /6/, `header sprite ${header.sprite}`);
    // A new sign-in gets the stored avatar from the service.
    const b = await open();
    await signIn(b, 'demo01');
    const again = await node(b, LOBBY + 'Header/OnClickEditProfile/imgProfile');
    assert.match(String(again.sprite), /6/);
  });
});

test('the jackpot entry is played, refused changes while in play, and cancelled', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo02');
    await click(a, LOBBY + 'Jackpot/OnClickJackpot');
    const J = PANELS + 'panelPlayJackpot/Window/';
    await shown(a, J + 'btnPlayJackpot');
    await idle(a);  // the stored entry has been read
    await click(a, J + 'btnPlayJackpot');
    assert.equal(await okPopup(a), 'Please Select Two Cards');
    await click(a, J + 'Cards/Card_2/cardsSelectButtons_2');
    await click(a, J + 'Cards/Card_4/cardsSelectButtons_4');
    await click(a, J + 'btnPlayJackpot');
    await shown(a, J + 'warningText', 10);
    await shot(a, 'jackpot_play');
    await click(a, J + 'Suits/btnDifferentSuit');  // the mode not chosen is the one offered
    assert.equal(await okPopup(a), 'cannot change suits in play mode, Please cancle first');
    await click(a, J + 'btnCancleJackpot');
    await a.must({ cmd: 'waitfor', path: J + 'warningText', active: false, timeout: 10 });
    await shot(a, 'jackpot_choose');
  });
});

test('the password change is stored: the next sign-in takes the new password', async () => {
  await withService({}, async (open) => {
    const a = await open();
    await signIn(a, 'demo03');
    await click(a, LOBBY + 'BottomBar/OnClickSetting');
    await shown(a, SETTING + 'Window/btnChangePassword');
    await click(a, SETTING + 'Window/btnChangePassword');
    await shown(a, SETTING + 'panelChangePassword/Window/oldPasswordField');
    const W = SETTING + 'panelChangePassword/Window/';
    await type(a, W + 'oldPasswordField', 'demo1234');
    await type(a, W + 'newPasswordField', 'fresh777');
    await type(a, W + 'confirmNewPasswordField', 'fresh777');
    for (const field of ['oldPasswordField', 'newPasswordField', 'confirmNewPasswordField']) {
      assert.equal((await node(a, W + field + '/Placeholder')).active, false, `${field}: the placeholder gives way to the typed text`);
      const typed = await node(a, W + field + '/Text');
      assert.equal(typed.text, '********', `${field}: masked`);
      assert.equal(typed.color, '#ffffffff', `${field}: the typed text is light on the dark field`);
    }
    await shot(a, 'password');
    await click(a, W + 'btnSubmitChangePassword');
    await okPopup(a);
    assert.equal((await node(a, W + 'newPasswordField/Text')).text, '', 'the fields are emptied');
    const { lines } = await a.must({ cmd: 'log' });
    assert.ok(!lines.some((l) => l.text.includes('fresh777') || l.text.includes('demo1234')), 'no password in the log');
    const b = await open();
    await signIn(b, 'demo03', 'fresh777');
  });
});
