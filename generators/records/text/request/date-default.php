<?php
parseMySQLDate('', {{DEFAULT}})
