#!/usr/bin/python3
"""A mail server for the tests: implicit TLS, AUTH LOGIN, every message kept.

    smtp_test_server.py CERT KEY USER PASSWORD OUTDIR [--split]

Prints "PORT <n>" once it listens on a free loopback port. For every message
it writes OUTDIR/<n>.json (login, envelope sender and recipients) and
OUTDIR/<n>.eml (the DATA as received, full stops of transparency removed).
With --split every reply line goes out as a write of its own, with a pause
after it, so multi-line replies arrive in pieces.
"""
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult

cert, key, user, password, outdir = sys.argv[1:6]
split = "--split" in sys.argv[6:]


class Keeper:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(outdir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = session.auth_data
        login = login.decode() if isinstance(login, bytes) else login
        with open(base + ".json.part", "w") as f:
            json.dump({"login": login, "from": envelope.mail_from, "to": envelope.rcpt_tos}, f)
        os.rename(base + ".json.part", base + ".json")
        return "250 OK"


def check(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == user.encode() and auth_data.password == password.encode()
    # handled=False: the server itself answers a refusal with 535
    return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)


class SplitSMTP(SMTP):
    async def push(self, status):
        await super().push(status)
        await asyncio.sleep(0.05)


async def main():
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    cls = SplitSMTP if split else SMTP
    handler = Keeper()
    loop = asyncio.get_running_loop()
    srv = await loop.create_server(
        lambda: cls(handler, authenticator=check, auth_require_tls=False, auth_exclude_mechanism=["PLAIN"]),
        "127.0.0.1", 0, ssl=ctx)
    print("PORT %d" % srv.sockets[0].getsockname()[1], flush=True)
    # ends when the test closes standard input
    await loop.run_in_executor(None, sys.stdin.read)


asyncio.run(main())
