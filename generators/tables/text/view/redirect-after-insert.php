<?php
	$x->RedirectAfterInsert = {{ADDRESS}};
