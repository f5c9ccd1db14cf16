<?php
	// launch requests, asynchronously
	curl_batch($requests);
