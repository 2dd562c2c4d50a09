-- The demo plant's rows. demoproject creates the tables first, from the
-- project schema every program of the suite uses (ids numbered by sequences on
-- PostgreSQL), with the placeholder channel and tag -1, Right1 to Right128 and
-- Group1 to Group128; then it runs these statements in one transaction and
-- moves the id sequences past the ids given here. Every statement ends at the
-- end of a line with ";", in a form SQLite and PostgreSQL both take.

INSERT INTO channels (kanal_id, kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id,
  serverport, listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto, connectionto,
  frameto, groupid, station, enabled, logicpropath, description)
VALUES (1, 'Demo', 0, 0, 0, 12, 0, 0, '127.0.0.1', '0.0.0.0', 0, 0, 8, 1, 3000, 3000, 1000, -1, 'Demo station', 1,
  '', 'Values that change on their own');

-- Any logged-in user reads every tag (read words 0 ask for no right). The
-- set-point and the switch are written with Right1; the macro's own tags ask
-- for every right, as a station's write would last one cycle only.
INSERT INTO tags (tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype,
  macro, islogging, privilegelevel, tagtype, schedulerindex, loggingfreq, loggingmethod,
  readright1, readright2, writeright1, writeright2, keywords, enabled, description, unitname, protocolobjecttype)
VALUES
  (1, 'Counter', 1, 1000, '0', '0', 4, 3, '[o0 = o0 + 1][E]', 1, 0, 0, -1, 0.0, 2,
   0, 0, -1, -1, 'demo', 1, 'Counts up once a cycle', '', 0),
  (2, 'Sine', 1, 1000, '0', '0', 4, 6,
   '[NI, v3, 3][v1 = 1 + 0][v3 = 1 + 0][v4 = v2 * 0.05][v1 = v1 - v4][v4 = v1 * 0.05][v2 = v2 + v4][o0 = v2 * 50][E]',
   1, 0, 0, -1, 0.0, 2, 0, 0, -1, -1, 'demo', 1, 'A sine wave of amplitude 50', '', 0),
  (3, 'Flag', 1, 1000, '0', '0', 2, 0, '[v1 = v1 + 1][v2 = v1 % 40][o0 = v2 < 20][E]', 1, 0, 0, -1, 0.0, 2,
   0, 0, -1, -1, 'demo', 1, 'On and off in turn', '', 0),
  (4, 'Setpoint', 1, 1000, '0', '0', 4, 6, '[E]', 1, 0, 0, -1, 0.0, 2,
   0, 0, 1, 0, 'demo', 1, 'A value set from a station', '', 0),
  (5, 'Switch', 1, 1000, '0', '0', 2, 0, '[E]', 1, 0, 0, -1, 0.0, 2,
   0, 0, 1, 0, 'demo', 1, 'Switched from a station', '', 0);

-- The demo operator (password "demo"): every right and the report role. The
-- first user of the new table: its id is 1.
INSERT INTO users (active, firstname, lastname, username, password, privilegelevel, phonenumber, email, create_date,
  rights, rights2, groups, groups2, project, specialroles, mailnotifications)
VALUES (true, 'Demo', 'Operator', 'demo', '89e495e7941cf9e40e6980d14a16bf023ccd4c91', 0, '', '', 0,
  -1, -1, 0, 0, 0, 1, false);

-- Both alarms go to the demo operator (user 1) and any logged-in user may
-- read them.
INSERT INTO alarms (alarm_id, alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id,
  alarm_type, alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id, limit_tag2_id,
  readright1, readright2, subscribers)
VALUES
  (1, 'Sine high', 'The sine is above 40', 'Demo', 1, 1, 1, 2, 0, 1, 1, 40.0, 0.0, 0.0, -1, -1, 0, 0, '{1}'),
  (2, 'Flag on', 'The flag is on', 'Demo', 1, 0, 1, 3, 0, 0, 0, 1.0, 0.0, 0.0, -1, -1, 0, 0, '{1}');
