BEGIN TRANSACTION;
CREATE TABLE channels
(
  kanal_id INTEGER NOT NULL,
  kanal_name text,
  mediatype_id integer,
  sockettype_id integer,
  paritytype_id integer,
  protocoltype_id integer,
  serverport integer,
  listenport integer,
  serverip text,
  filterip text,
  comport integer,
  baudrate integer,
  databit integer,
  stopbit integer,
  responseto integer,
  connectionto integer,
  frameto integer,
  groupid integer,
  station text,
  enabled integer,
  logicpropath text,
  description text,
  CONSTRAINT kanal_list_pkey PRIMARY KEY (kanal_id)
);
INSERT INTO channels VALUES(-1,'None',0,0,0,0,0,0,'0','0',0,0,0,0,0,0,0,-1,'',1,'','');
INSERT INTO channels VALUES(1,'Demo',0,0,0,12,0,0,'127.0.0.1','0.0.0.0',0,0,8,1,3000,3000,1000,-1,'Demo station',1,'','Values that change on their own');
CREATE TABLE tags
(
  tag_id INTEGER NOT NULL,
  tagname text,
  kanal_id integer,
  polfreq integer,
  deviceaddress text,
  variableaddress text,
  variablesize integer,
  variabletype integer,
  macro text,
  islogging integer,
  privilegelevel integer,
  tagtype integer,
  schedulerindex integer,
  loggingfreq double precision,
  loggingmethod integer,
  readright1 bigint,
  readright2 bigint,
  writeright1 bigint,
  writeright2 bigint,
  keywords text,
  enabled integer,
  description text,
  unitname text,
  protocolobjecttype integer,
  CONSTRAINT tag_list_pkey PRIMARY KEY (tag_id),
  CONSTRAINT kanal_typec FOREIGN KEY (kanal_id)
      REFERENCES channels (kanal_id) MATCH SIMPLE
      ON UPDATE NO ACTION ON DELETE NO ACTION
);
INSERT INTO tags VALUES(-1,'-1',-1,0,'0.0.0.0','0.0.0.0',0,0,'x',0,0,0,0,300.0,0,0,0,0,0,NULL,1,'','',0);
INSERT INTO tags VALUES(1,'Counter',1,1000,'0','0',4,3,'[o0 = o0 + 1][E]',1,0,0,-1,0.0,2,-1,-1,-1,-1,'demo',1,'Counts up once a cycle','',0);
INSERT INTO tags VALUES(2,'Sine',1,1000,'0','0',4,6,'[NI, v3, 3][v1 = 1 + 0][v3 = 1 + 0][v4 = v2 * 0.05][v1 = v1 - v4][v4 = v1 * 0.05][v2 = v2 + v4][o0 = v2 * 50][E]',1,0,0,-1,0.0,2,-1,-1,-1,-1,'demo',1,'A sine wave of amplitude 50','',0);
INSERT INTO tags VALUES(3,'Flag',1,1000,'0','0',2,0,'[v1 = v1 + 1][v2 = v1 % 40][o0 = v2 < 20][E]',1,0,0,-1,0.0,2,-1,-1,-1,-1,'demo',1,'On and off in turn','',0);
INSERT INTO tags VALUES(4,'Setpoint',1,1000,'0','0',4,6,'[E]',1,0,0,-1,0.0,2,-1,-1,-1,-1,'demo',1,'A value set from a station','',0);
INSERT INTO tags VALUES(5,'Switch',1,1000,'0','0',2,0,'[E]',1,0,0,-1,0.0,2,-1,-1,-1,-1,'demo',1,'Switched from a station','',0);
CREATE TABLE alarms
(
  alarm_id INTEGER NOT NULL,
  alarm_name text,
  alarm_desc text,
  alarm_class text,
  enabled integer,
  ackrequired integer,
  islogging integer,
  tag_id integer,
  alarm_type integer,
  alarm_level integer,
  comp_type integer,
  limitVal double precision,
  checkVal1 double precision,
  checkVal2 double precision,
  limit_tag_id integer,
  limit_tag2_id integer,
  readright1 bigint,
  readright2 bigint,
  subscribers integer[],
  CONSTRAINT alarmlar_pkey PRIMARY KEY (alarm_id)
);
CREATE TABLE users
(
  user_id INTEGER NOT NULL,
  active boolean,
  firstname character varying(30),
  lastname character varying(30),
  username character varying(30),
  password character varying(40),
  privilegelevel integer,
  phonenumber character varying(30),
  email character varying(30),
  create_date bigint,
  rights bigint,
  rights2 bigint,
  groups bigint,
  groups2 bigint,
  project integer,
  specialroles integer,
  mailnotifications boolean,
  CONSTRAINT users_pkey PRIMARY KEY (user_id),
  CONSTRAINT users_username_key UNIQUE (username)
);
CREATE TABLE access_rights
(
  right_id INTEGER NOT NULL,
  right_name character varying(40),
  CONSTRAINT right_pkey PRIMARY KEY (right_id)
);
INSERT INTO access_rights VALUES(1,'Right1');
INSERT INTO access_rights VALUES(2,'Right2');
INSERT INTO access_rights VALUES(3,'Right3');
INSERT INTO access_rights VALUES(4,'Right4');
INSERT INTO access_rights VALUES(5,'Right5');
INSERT INTO access_rights VALUES(6,'Right6');
INSERT INTO access_rights VALUES(7,'Right7');
INSERT INTO access_rights VALUES(8,'Right8');
INSERT INTO access_rights VALUES(9,'Right9');
INSERT INTO access_rights VALUES(10,'Right10');
INSERT INTO access_rights VALUES(11,'Right11');
INSERT INTO access_rights VALUES(12,'Right12');
INSERT INTO access_rights VALUES(13,'Right13');
INSERT INTO access_rights VALUES(14,'Right14');
INSERT INTO access_rights VALUES(15,'Right15');
INSERT INTO access_rights VALUES(16,'Right16');
INSERT INTO access_rights VALUES(17,'Right17');
INSERT INTO access_rights VALUES(18,'Right18');
INSERT INTO access_rights VALUES(19,'Right19');
INSERT INTO access_rights VALUES(20,'Right20');
INSERT INTO access_rights VALUES(21,'Right21');
INSERT INTO access_rights VALUES(22,'Right22');
INSERT INTO access_rights VALUES(23,'Right23');
INSERT INTO access_rights VALUES(24,'Right24');
INSERT INTO access_rights VALUES(25,'Right25');
INSERT INTO access_rights VALUES(26,'Right26');
INSERT INTO access_rights VALUES(27,'Right27');
INSERT INTO access_rights VALUES(28,'Right28');
INSERT INTO access_rights VALUES(29,'Right29');
INSERT INTO access_rights VALUES(30,'Right30');
INSERT INTO access_rights VALUES(31,'Right31');
INSERT INTO access_rights VALUES(32,'Right32');
INSERT INTO access_rights VALUES(33,'Right33');
INSERT INTO access_rights VALUES(34,'Right34');
INSERT INTO access_rights VALUES(35,'Right35');
INSERT INTO access_rights VALUES(36,'Right36');
INSERT INTO access_rights VALUES(37,'Right37');
INSERT INTO access_rights VALUES(38,'Right38');
INSERT INTO access_rights VALUES(39,'Right39');
INSERT INTO access_rights VALUES(40,'Right40');
INSERT INTO access_rights VALUES(41,'Right41');
INSERT INTO access_rights VALUES(42,'Right42');
INSERT INTO access_rights VALUES(43,'Right43');
INSERT INTO access_rights VALUES(44,'Right44');
INSERT INTO access_rights VALUES(45,'Right45');
INSERT INTO access_rights VALUES(46,'Right46');
INSERT INTO access_rights VALUES(47,'Right47');
INSERT INTO access_rights VALUES(48,'Right48');
INSERT INTO access_rights VALUES(49,'Right49');
INSERT INTO access_rights VALUES(50,'Right50');
INSERT INTO access_rights VALUES(51,'Right51');
INSERT INTO access_rights VALUES(52,'Right52');
INSERT INTO access_rights VALUES(53,'Right53');
INSERT INTO access_rights VALUES(54,'Right54');
INSERT INTO access_rights VALUES(55,'Right55');
INSERT INTO access_rights VALUES(56,'Right56');
INSERT INTO access_rights VALUES(57,'Right57');
INSERT INTO access_rights VALUES(58,'Right58');
INSERT INTO access_rights VALUES(59,'Right59');
INSERT INTO access_rights VALUES(60,'Right60');
INSERT INTO access_rights VALUES(61,'Right61');
INSERT INTO access_rights VALUES(62,'Right62');
INSERT INTO access_rights VALUES(63,'Right63');
INSERT INTO access_rights VALUES(64,'Right64');
INSERT INTO access_rights VALUES(65,'Right65');
INSERT INTO access_rights VALUES(66,'Right66');
INSERT INTO access_rights VALUES(67,'Right67');
INSERT INTO access_rights VALUES(68,'Right68');
INSERT INTO access_rights VALUES(69,'Right69');
INSERT INTO access_rights VALUES(70,'Right70');
INSERT INTO access_rights VALUES(71,'Right71');
INSERT INTO access_rights VALUES(72,'Right72');
INSERT INTO access_rights VALUES(73,'Right73');
INSERT INTO access_rights VALUES(74,'Right74');
INSERT INTO access_rights VALUES(75,'Right75');
INSERT INTO access_rights VALUES(76,'Right76');
INSERT INTO access_rights VALUES(77,'Right77');
INSERT INTO access_rights VALUES(78,'Right78');
INSERT INTO access_rights VALUES(79,'Right79');
INSERT INTO access_rights VALUES(80,'Right80');
INSERT INTO access_rights VALUES(81,'Right81');
INSERT INTO access_rights VALUES(82,'Right82');
INSERT INTO access_rights VALUES(83,'Right83');
INSERT INTO access_rights VALUES(84,'Right84');
INSERT INTO access_rights VALUES(85,'Right85');
INSERT INTO access_rights VALUES(86,'Right86');
INSERT INTO access_rights VALUES(87,'Right87');
INSERT INTO access_rights VALUES(88,'Right88');
INSERT INTO access_rights VALUES(89,'Right89');
INSERT INTO access_rights VALUES(90,'Right90');
INSERT INTO access_rights VALUES(91,'Right91');
INSERT INTO access_rights VALUES(92,'Right92');
INSERT INTO access_rights VALUES(93,'Right93');
INSERT INTO access_rights VALUES(94,'Right94');
INSERT INTO access_rights VALUES(95,'Right95');
INSERT INTO access_rights VALUES(96,'Right96');
INSERT INTO access_rights VALUES(97,'Right97');
INSERT INTO access_rights VALUES(98,'Right98');
INSERT INTO access_rights VALUES(99,'Right99');
INSERT INTO access_rights VALUES(100,'Right100');
INSERT INTO access_rights VALUES(101,'Right101');
INSERT INTO access_rights VALUES(102,'Right102');
INSERT INTO access_rights VALUES(103,'Right103');
INSERT INTO access_rights VALUES(104,'Right104');
INSERT INTO access_rights VALUES(105,'Right105');
INSERT INTO access_rights VALUES(106,'Right106');
INSERT INTO access_rights VALUES(107,'Right107');
INSERT INTO access_rights VALUES(108,'Right108');
INSERT INTO access_rights VALUES(109,'Right109');
INSERT INTO access_rights VALUES(110,'Right110');
INSERT INTO access_rights VALUES(111,'Right111');
INSERT INTO access_rights VALUES(112,'Right112');
INSERT INTO access_rights VALUES(113,'Right113');
INSERT INTO access_rights VALUES(114,'Right114');
INSERT INTO access_rights VALUES(115,'Right115');
INSERT INTO access_rights VALUES(116,'Right116');
INSERT INTO access_rights VALUES(117,'Right117');
INSERT INTO access_rights VALUES(118,'Right118');
INSERT INTO access_rights VALUES(119,'Right119');
INSERT INTO access_rights VALUES(120,'Right120');
INSERT INTO access_rights VALUES(121,'Right121');
INSERT INTO access_rights VALUES(122,'Right122');
INSERT INTO access_rights VALUES(123,'Right123');
INSERT INTO access_rights VALUES(124,'Right124');
INSERT INTO access_rights VALUES(125,'Right125');
INSERT INTO access_rights VALUES(126,'Right126');
INSERT INTO access_rights VALUES(127,'Right127');
INSERT INTO access_rights VALUES(128,'Right128');
CREATE TABLE user_groups
(
  group_id INTEGER NOT NULL,
  group_name character varying(40),
  rights bigint,
  rights2 bigint,
  CONSTRAINT group_pkey PRIMARY KEY (group_id)
);
INSERT INTO user_groups VALUES(1,'Group1',0,0);
INSERT INTO user_groups VALUES(2,'Group2',0,0);
INSERT INTO user_groups VALUES(3,'Group3',0,0);
INSERT INTO user_groups VALUES(4,'Group4',0,0);
INSERT INTO user_groups VALUES(5,'Group5',0,0);
INSERT INTO user_groups VALUES(6,'Group6',0,0);
INSERT INTO user_groups VALUES(7,'Group7',0,0);
INSERT INTO user_groups VALUES(8,'Group8',0,0);
INSERT INTO user_groups VALUES(9,'Group9',0,0);
INSERT INTO user_groups VALUES(10,'Group10',0,0);
INSERT INTO user_groups VALUES(11,'Group11',0,0);
INSERT INTO user_groups VALUES(12,'Group12',0,0);
INSERT INTO user_groups VALUES(13,'Group13',0,0);
INSERT INTO user_groups VALUES(14,'Group14',0,0);
INSERT INTO user_groups VALUES(15,'Group15',0,0);
INSERT INTO user_groups VALUES(16,'Group16',0,0);
INSERT INTO user_groups VALUES(17,'Group17',0,0);
INSERT INTO user_groups VALUES(18,'Group18',0,0);
INSERT INTO user_groups VALUES(19,'Group19',0,0);
INSERT INTO user_groups VALUES(20,'Group20',0,0);
INSERT INTO user_groups VALUES(21,'Group21',0,0);
INSERT INTO user_groups VALUES(22,'Group22',0,0);
INSERT INTO user_groups VALUES(23,'Group23',0,0);
INSERT INTO user_groups VALUES(24,'Group24',0,0);
INSERT INTO user_groups VALUES(25,'Group25',0,0);
INSERT INTO user_groups VALUES(26,'Group26',0,0);
INSERT INTO user_groups VALUES(27,'Group27',0,0);
INSERT INTO user_groups VALUES(28,'Group28',0,0);
INSERT INTO user_groups VALUES(29,'Group29',0,0);
INSERT INTO user_groups VALUES(30,'Group30',0,0);
INSERT INTO user_groups VALUES(31,'Group31',0,0);
INSERT INTO user_groups VALUES(32,'Group32',0,0);
INSERT INTO user_groups VALUES(33,'Group33',0,0);
INSERT INTO user_groups VALUES(34,'Group34',0,0);
INSERT INTO user_groups VALUES(35,'Group35',0,0);
INSERT INTO user_groups VALUES(36,'Group36',0,0);
INSERT INTO user_groups VALUES(37,'Group37',0,0);
INSERT INTO user_groups VALUES(38,'Group38',0,0);
INSERT INTO user_groups VALUES(39,'Group39',0,0);
INSERT INTO user_groups VALUES(40,'Group40',0,0);
INSERT INTO user_groups VALUES(41,'Group41',0,0);
INSERT INTO user_groups VALUES(42,'Group42',0,0);
INSERT INTO user_groups VALUES(43,'Group43',0,0);
INSERT INTO user_groups VALUES(44,'Group44',0,0);
INSERT INTO user_groups VALUES(45,'Group45',0,0);
INSERT INTO user_groups VALUES(46,'Group46',0,0);
INSERT INTO user_groups VALUES(47,'Group47',0,0);
INSERT INTO user_groups VALUES(48,'Group48',0,0);
INSERT INTO user_groups VALUES(49,'Group49',0,0);
INSERT INTO user_groups VALUES(50,'Group50',0,0);
INSERT INTO user_groups VALUES(51,'Group51',0,0);
INSERT INTO user_groups VALUES(52,'Group52',0,0);
INSERT INTO user_groups VALUES(53,'Group53',0,0);
INSERT INTO user_groups VALUES(54,'Group54',0,0);
INSERT INTO user_groups VALUES(55,'Group55',0,0);
INSERT INTO user_groups VALUES(56,'Group56',0,0);
INSERT INTO user_groups VALUES(57,'Group57',0,0);
INSERT INTO user_groups VALUES(58,'Group58',0,0);
INSERT INTO user_groups VALUES(59,'Group59',0,0);
INSERT INTO user_groups VALUES(60,'Group60',0,0);
INSERT INTO user_groups VALUES(61,'Group61',0,0);
INSERT INTO user_groups VALUES(62,'Group62',0,0);
INSERT INTO user_groups VALUES(63,'Group63',0,0);
INSERT INTO user_groups VALUES(64,'Group64',0,0);
INSERT INTO user_groups VALUES(65,'Group65',0,0);
INSERT INTO user_groups VALUES(66,'Group66',0,0);
INSERT INTO user_groups VALUES(67,'Group67',0,0);
INSERT INTO user_groups VALUES(68,'Group68',0,0);
INSERT INTO user_groups VALUES(69,'Group69',0,0);
INSERT INTO user_groups VALUES(70,'Group70',0,0);
INSERT INTO user_groups VALUES(71,'Group71',0,0);
INSERT INTO user_groups VALUES(72,'Group72',0,0);
INSERT INTO user_groups VALUES(73,'Group73',0,0);
INSERT INTO user_groups VALUES(74,'Group74',0,0);
INSERT INTO user_groups VALUES(75,'Group75',0,0);
INSERT INTO user_groups VALUES(76,'Group76',0,0);
INSERT INTO user_groups VALUES(77,'Group77',0,0);
INSERT INTO user_groups VALUES(78,'Group78',0,0);
INSERT INTO user_groups VALUES(79,'Group79',0,0);
INSERT INTO user_groups VALUES(80,'Group80',0,0);
INSERT INTO user_groups VALUES(81,'Group81',0,0);
INSERT INTO user_groups VALUES(82,'Group82',0,0);
INSERT INTO user_groups VALUES(83,'Group83',0,0);
INSERT INTO user_groups VALUES(84,'Group84',0,0);
INSERT INTO user_groups VALUES(85,'Group85',0,0);
INSERT INTO user_groups VALUES(86,'Group86',0,0);
INSERT INTO user_groups VALUES(87,'Group87',0,0);
INSERT INTO user_groups VALUES(88,'Group88',0,0);
INSERT INTO user_groups VALUES(89,'Group89',0,0);
INSERT INTO user_groups VALUES(90,'Group90',0,0);
INSERT INTO user_groups VALUES(91,'Group91',0,0);
INSERT INTO user_groups VALUES(92,'Group92',0,0);
INSERT INTO user_groups VALUES(93,'Group93',0,0);
INSERT INTO user_groups VALUES(94,'Group94',0,0);
INSERT INTO user_groups VALUES(95,'Group95',0,0);
INSERT INTO user_groups VALUES(96,'Group96',0,0);
INSERT INTO user_groups VALUES(97,'Group97',0,0);
INSERT INTO user_groups VALUES(98,'Group98',0,0);
INSERT INTO user_groups VALUES(99,'Group99',0,0);
INSERT INTO user_groups VALUES(100,'Group100',0,0);
INSERT INTO user_groups VALUES(101,'Group101',0,0);
INSERT INTO user_groups VALUES(102,'Group102',0,0);
INSERT INTO user_groups VALUES(103,'Group103',0,0);
INSERT INTO user_groups VALUES(104,'Group104',0,0);
INSERT INTO user_groups VALUES(105,'Group105',0,0);
INSERT INTO user_groups VALUES(106,'Group106',0,0);
INSERT INTO user_groups VALUES(107,'Group107',0,0);
INSERT INTO user_groups VALUES(108,'Group108',0,0);
INSERT INTO user_groups VALUES(109,'Group109',0,0);
INSERT INTO user_groups VALUES(110,'Group110',0,0);
INSERT INTO user_groups VALUES(111,'Group111',0,0);
INSERT INTO user_groups VALUES(112,'Group112',0,0);
INSERT INTO user_groups VALUES(113,'Group113',0,0);
INSERT INTO user_groups VALUES(114,'Group114',0,0);
INSERT INTO user_groups VALUES(115,'Group115',0,0);
INSERT INTO user_groups VALUES(116,'Group116',0,0);
INSERT INTO user_groups VALUES(117,'Group117',0,0);
INSERT INTO user_groups VALUES(118,'Group118',0,0);
INSERT INTO user_groups VALUES(119,'Group119',0,0);
INSERT INTO user_groups VALUES(120,'Group120',0,0);
INSERT INTO user_groups VALUES(121,'Group121',0,0);
INSERT INTO user_groups VALUES(122,'Group122',0,0);
INSERT INTO user_groups VALUES(123,'Group123',0,0);
INSERT INTO user_groups VALUES(124,'Group124',0,0);
INSERT INTO user_groups VALUES(125,'Group125',0,0);
INSERT INTO user_groups VALUES(126,'Group126',0,0);
INSERT INTO user_groups VALUES(127,'Group127',0,0);
INSERT INTO user_groups VALUES(128,'Group128',0,0);
INSERT INTO users VALUES(1,true,'Demo','Operator','demo','89e495e7941cf9e40e6980d14a16bf023ccd4c91',0,'','',0,-1,-1,0,0,0,1,false);
INSERT INTO alarms VALUES(1,'Sine high','The sine is above 40','Demo',1,1,1,2,0,1,1,40.0,0.0,0.0,-1,-1,0,0,'{}');
INSERT INTO alarms VALUES(2,'Flag on','The flag is on','Demo',1,0,1,3,0,0,0,1.0,0.0,0.0,-1,-1,0,0,'{}');
COMMIT;
