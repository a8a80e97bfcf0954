// Private rooms: password-protected Shan rooms a player opens for a chosen stake. A room that
// nobody enters within ten minutes of its last use disappears.

import { hashSecret, checkSecret, nowIso } from './db.js';
import { PRIVATE_TYPES } from './tiers.js';

export const ROOM_IDLE_SECONDS = 600;

export class PrivateRooms {
  constructor(store, clockNow, isInUse = () => false) {
    this.store = store;
    this.now = clockNow; // seconds, on the service's (possibly scaled) clock
    this.isInUse = isInUse;
  }

  expire() {
    const limit = Math.floor(this.now() - ROOM_IDLE_SECONDS);
    for (const r of this.store.db.prepare('SELECT room_id FROM private_rooms WHERE last_used_at < ?').all(limit)) {
      if (!this.isInUse(r.room_id)) this.store.db.prepare('DELETE FROM private_rooms WHERE room_id = ?').run(r.room_id);
    }
  }

  create(gameType, password, ownerId = '') {
    if (!PRIVATE_TYPES.includes(gameType)) return null;
    const { hash, salt } = hashSecret(password);
    const max = this.store.db.prepare('SELECT MAX(room_id) AS m FROM private_rooms').get().m;
    const roomId = Math.max(100001, (max || 100000) + 1);
    this.store.db
      .prepare('INSERT INTO private_rooms (room_id, game_type, owner_id, password_hash, salt, created_at, last_used_at) VALUES (?, ?, ?, ?, ?, ?, ?)')
      .run(roomId, gameType, ownerId, hash, salt, nowIso(), Math.floor(this.now()));
    return roomId;
  }

  get(roomId) {
    this.expire();
    return this.store.db.prepare('SELECT * FROM private_rooms WHERE room_id = ?').get(roomId) || null;
  }

  list() {
    this.expire();
    return this.store.db.prepare('SELECT room_id FROM private_rooms ORDER BY room_id').all().map((r) => r.room_id);
  }

  checkPassword(room, password) {
    return checkSecret(password, room.password_hash, room.salt);
  }

  touch(roomId) {
    this.store.db.prepare('UPDATE private_rooms SET last_used_at = ? WHERE room_id = ?').run(Math.floor(this.now()), roomId);
  }
}
