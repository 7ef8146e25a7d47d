#!/usr/bin/python3
"""A throwaway SMTP server for the mail tests: implicit TLS, AUTH required, one JSON file per message.

Usage: smtp_peer.py CERT KEY USER PASSWORD OUTDIR
Listens on a free loopback port and prints "PORT <n>" when ready; stops when stdin closes.
"""
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    cert, key, user, password, outdir = sys.argv[1:6]
    os.makedirs(outdir, exist_ok=True)
    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            # An address the server does not take: the client must show this reply.
            if address.lower().startswith("nincsilyen@"):
                return "550 5.1.1 Nincs ilyen postafiok: " + address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            part = msg.get_payload(decode=True) or b""
            counter[0] += 1
            record = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": list(envelope.rcpt_tos),
                "from": str(msg.get("From", "")),
                "to": str(msg.get("To", "")),
                "subject": str(msg.get("Subject", "")),
                "content_type": msg.get("Content-Type", ""),
                "transfer_encoding": msg.get("Content-Transfer-Encoding", ""),
                "mime_version": msg.get("MIME-Version", ""),
                "body": part.decode("utf-8"),
                "login": session.auth_data.login.decode() if session.auth_data else "",
            }
            path = os.path.join(outdir, "%04d.json" % counter[0])
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                json.dump(record, f, ensure_ascii=False)
            os.rename(path + ".tmp", path)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(Handler(), authenticator=authenticator, auth_required=True, auth_require_tls=False,
                    hostname="localhost")

    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0, ssl=ctx))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    async def wait_stdin():
        await loop.run_in_executor(None, sys.stdin.read)

    loop.run_until_complete(wait_stdin())
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
