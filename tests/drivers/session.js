'use strict';
// One loopback server and one browser for a whole test file or benchmark.
// Starting a browser takes seconds on a busy machine, so the cases of a file
// share one and each starts over on a clean page instead (resetStorage).
//
// `startServer()` resolves to { server, origin, ... } (an http.Server
// listening on 127.0.0.1); `startBrowser()` to a driver with close(). A
// session is both merged: { server, origin, ..., browser, close() }.

async function startSession(startServer, startBrowser) {
  const served = await startServer();
  let browser;
  try {
    browser = await startBrowser();
  } catch (e) {
    served.server.close();
    throw e;
  }
  const close = async () => {
    try {
      await browser.close();
    } finally {
      served.server.close();
    }
  };
  return { ...served, browser, close };
}

// The sessions of this process by their starters: every suite of a file
// that asks for the same pair shares one.
const shared = new Map();

function sharedSession(startServer, startBrowser) {
  if (!shared.has(startServer)) shared.set(startServer, new Map());
  const byBrowser = shared.get(startServer);
  if (!byBrowser.has(startBrowser)) {
    byBrowser.set(startBrowser, { users: 0, running: null });
  }
  return byBrowser.get(startBrowser);
}

// Node's test runner: `test`'s suite (or the file, at the top level) gets
// the session before its first test. Node builds every suite of a file
// before running any, so all of them have signed up by the time the first
// one ends: the session closes after the last suite using it.
// Returns the object the session's fields are put on.
function useSession(test, startServer, startBrowser) {
  const entry = sharedSession(startServer, startBrowser);
  entry.users += 1;
  const env = {};
  test.before(async () => {
    if (!entry.running) entry.running = startSession(startServer, startBrowser);
    Object.assign(env, await entry.running);
  });
  test.after(async () => {
    entry.users -= 1;
    if (entry.users > 0 || !entry.running) return;
    const running = entry.running;
    entry.running = null;
    // A session that failed to start failed the suites' tests already.
    const session = await running.catch(() => null);
    if (session) await session.close();
  });
  return env;
}

module.exports = { startSession, useSession };
