# A Modbus TCP device for the driver tests on pymodbus 3.0 (the second,
# independent peer). Zero-based addresses; every unit id is served from one
# register map. Started by the tests with /usr/bin/python3:
#
#   modbus_test_server.py [--hr ADDR=VALUE]... [--ir ADDR=VALUE]... [--co ADDR=0|1]...
#
# Listens on a free loopback port and prints "PORT <n>" once it accepts; runs
# until it is killed.
import asyncio
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer


def parse(argv):
    values = {"--hr": {}, "--ir": {}, "--co": {}}
    it = iter(argv)
    for opt in it:
        address, value = next(it).split("=")
        values[opt][int(address, 0)] = int(value, 0)
    return values


def block(assignments):
    data = [0] * 0x10000
    for address, value in assignments.items():
        data[address] = value
    return ModbusSequentialDataBlock(0, data)


async def main():
    values = parse(sys.argv[1:])
    slave = ModbusSlaveContext(
        di=block({}),
        co=block(values["--co"]),
        hr=block(values["--hr"]),
        ir=block(values["--ir"]),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves=slave, single=True)
    server = ModbusTcpServer(context, address=("127.0.0.1", 0))
    task = asyncio.ensure_future(server.serve_forever())
    await server.serving
    print("PORT %d" % server.server.sockets[0].getsockname()[1], flush=True)
    await task


asyncio.run(main())
